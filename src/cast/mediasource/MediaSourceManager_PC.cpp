#include "cast/mediasource/MediaSourceManager_PC.h"

#include "cast/mediasource/MediaSourceProcessor_PC.h"

void MediaSourceManager_PC::init()
{
    processor_ = std::make_shared<MediaSourceProcessor_PC>();
    processor_->init();
}
