#include "cast/ssid/SSIDManager.h"

#include "cast/ssid/SSIDProcessor.h"

void SSIDManager::init()
{
    processor_ = std::make_shared<SSIDProcessor>();
    processor_->init();
}
