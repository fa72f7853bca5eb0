#include "cast/mirror/MirroControlManager.h"

#include "cast/mirror/MirroControlProcessor.h"

void MirroControlManager::init()
{
    processor_ = std::make_shared<MirroControlProcessor>();
    processor_->init();
}
