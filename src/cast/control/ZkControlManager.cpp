#include "cast/control/ZkControlManager.h"

#include "cast/control/ZkControlProcessor.h"

void ZkControlManager::init()
{
    processor_ = std::make_shared<ZkControlProcessor>();
    processor_->init();
}
