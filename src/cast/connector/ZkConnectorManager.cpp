#include "cast/connector/ZkConnectorManager.h"

#include "cast/connector/ZkConnectorProcessor_PC.h"

void ZkConnectorManager::init()
{
    processor_ = std::make_shared<ZkConnectorProcessor_PC>();
    processor_->init();
}
