#pragma once

#include <memory>

class DeviceMessageProcessor_PC;

class DeviceManager : public std::enable_shared_from_this<DeviceManager> {
public:
    void init();

private:
    std::shared_ptr<DeviceMessageProcessor_PC> processor_;
};
