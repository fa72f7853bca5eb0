#include "cast/mediapusher/MediaPusherManager.h"

#include "cast/mediapusher/MediaPusherProcessor_PC.h"

void MediaPusherManager::init()
{
    processor_ = std::make_shared<MediaPusherProcessor_PC>();
    processor_->init();
}
