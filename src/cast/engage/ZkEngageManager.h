#pragma once

#include <memory>

class ZkEngageProcessor;

class ZkEngageManager : public std::enable_shared_from_this<ZkEngageManager> {
public:
    void init();

private:
    std::shared_ptr<ZkEngageProcessor> processor_;
};
