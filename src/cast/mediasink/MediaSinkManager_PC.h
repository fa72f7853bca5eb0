#pragma once

#include <memory>

class MediaSinkProcessor_PC;
class DeviceManager;

class MediaSinkManager_PC : public std::enable_shared_from_this<MediaSinkManager_PC> {
public:
    explicit MediaSinkManager_PC(std::shared_ptr<DeviceManager> deviceManager);
    void init();

private:
    std::shared_ptr<MediaSinkProcessor_PC> processor_;
    std::shared_ptr<DeviceManager> deviceManager_;
};
