#include "cast/device/DeviceManager.h"

#include "cast/device/DeviceMessageProcessor_PC.h"

void DeviceManager::init()
{
    processor_ = std::make_shared<DeviceMessageProcessor_PC>();
    processor_->init();
}
