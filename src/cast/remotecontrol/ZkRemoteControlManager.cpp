#include "cast/remotecontrol/ZkRemoteControlManager.h"

#include "cast/remotecontrol/ZkRemoteControlProcessor.h"

void ZkRemoteControlManager::init()
{
    processor_ = std::make_shared<ZkRemoteControlProcessor>();
    processor_->init();
}
