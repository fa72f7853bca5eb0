#pragma once

#include <memory>

class ZkRemoteControlProcessor;

class ZkRemoteControlManager : public std::enable_shared_from_this<ZkRemoteControlManager> {
public:
    void init();

private:
    std::shared_ptr<ZkRemoteControlProcessor> processor_;
};
