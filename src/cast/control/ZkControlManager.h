#pragma once

#include <memory>

class ZkControlProcessor;

class ZkControlManager : public std::enable_shared_from_this<ZkControlManager> {
public:
    void init();

private:
    std::shared_ptr<ZkControlProcessor> processor_;
};
