/*
 * Holds one push's two ids behind a mutex, because the hub library's thread writes the pusher id
 * while other threads read it; stop hands the push back to its manager.
 */
#include "cast/mediapusher/MediaPusher_PC.h"

#include "cast/mediapusher/MediaPusherManager.h"

MediaPusher_PC::MediaPusher_PC(std::shared_ptr<MediaPusherManager> manager)
    : manager_(std::move(manager))
{
}

void MediaPusher_PC::setLocalId(std::string localId)
{
    std::lock_guard<std::mutex> guard(lock_);
    localId_ = std::move(localId);
}

void MediaPusher_PC::setPusherId(std::string pusherId)
{
    std::lock_guard<std::mutex> guard(lock_);
    pusherId_ = std::move(pusherId);
}

std::string MediaPusher_PC::getLocalId() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return localId_;
}

std::string MediaPusher_PC::getPusherId() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return pusherId_;
}

void MediaPusher_PC::stop()
{
    // Pushers built with the default constructor have no manager; stop then does nothing, and the
    // push must be stopped through MediaPusherManager::stopMediaPusher.
    if (manager_) {
        // Needs this pusher to be owned by a shared_ptr.
        manager_->stopMediaPusher(shared_from_this());
    }
}
