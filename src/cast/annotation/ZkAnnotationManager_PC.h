#pragma once

#include <memory>

class ZkAnnotationProcessor_PC;

class ZkAnnotationManager_PC : public std::enable_shared_from_this<ZkAnnotationManager_PC> {
public:
    void init();

private:
    std::shared_ptr<ZkAnnotationProcessor_PC> processor_;
};
