#include "cast/mediasink/MediaSinkManager_PC.h"

#include "cast/mediasink/MediaSinkProcessor_PC.h"

MediaSinkManager_PC::MediaSinkManager_PC(std::shared_ptr<DeviceManager> deviceManager)
    : deviceManager_(std::move(deviceManager))
{
}

void MediaSinkManager_PC::init()
{
    processor_ = std::make_shared<MediaSinkProcessor_PC>();
    processor_->init();
}
