#pragma once

#include <memory>

class DLNAProcessor;

class DLNAManager : public std::enable_shared_from_this<DLNAManager> {
public:
    void init();

private:
    std::shared_ptr<DLNAProcessor> processor_;
};
