#pragma once

#include <memory>

class ZkConnectorProcessor_PC;

class ZkConnectorManager : public std::enable_shared_from_this<ZkConnectorManager> {
public:
    void init();

private:
    std::shared_ptr<ZkConnectorProcessor_PC> processor_;
};
