#include "cast/engage/ZkEngageManager.h"

#include "cast/engage/ZkEngageProcessor.h"

void ZkEngageManager::init()
{
    processor_ = std::make_shared<ZkEngageProcessor>();
    processor_->init();
}
