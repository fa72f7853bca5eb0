#pragma once

#include <memory>

class SSIDProcessor;

class SSIDManager : public std::enable_shared_from_this<SSIDManager> {
public:
    void init();

private:
    std::shared_ptr<SSIDProcessor> processor_;
};
