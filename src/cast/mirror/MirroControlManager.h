#pragma once

#include <memory>

class MirroControlProcessor;

class MirroControlManager : public std::enable_shared_from_this<MirroControlManager> {
public:
    void init();

private:
    std::shared_ptr<MirroControlProcessor> processor_;
};
