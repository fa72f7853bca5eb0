#include "cast/dlna/DLNAManager.h"

#include "cast/dlna/DLNAProcessor.h"

void DLNAManager::init()
{
    processor_ = std::make_shared<DLNAProcessor>();
    processor_->init();
}
