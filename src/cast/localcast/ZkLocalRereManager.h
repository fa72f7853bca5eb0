#pragma once

#include <memory>

class ZkLocalRereProcessor;

class ZkLocalRereManager : public std::enable_shared_from_this<ZkLocalRereManager> {
public:
    void init();

private:
    std::shared_ptr<ZkLocalRereProcessor> processor_;
};
