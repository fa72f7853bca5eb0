#include "cast/annotation/ZkAnnotationManager_PC.h"

#include "cast/annotation/ZkAnnotationProcessor_PC.h"

void ZkAnnotationManager_PC::init()
{
    processor_ = std::make_shared<ZkAnnotationProcessor_PC>();
    processor_->init();
}
