#include "cast/localcast/ZkLocalRereManager.h"

#include "cast/localcast/ZkLocalRereProcessor.h"

void ZkLocalRereManager::init()
{
    processor_ = std::make_shared<ZkLocalRereProcessor>();
    processor_->init();
}
