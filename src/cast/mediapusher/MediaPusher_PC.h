#pragma once

#include <memory>
#include <mutex>
#include <string>

class MediaPusherManager;

// One outgoing push. Its local id is ours; its pusher id is the hub library's, written on a library thread
// when the push is confirmed while the main thread may read it, hence the lock.
class MediaPusher_PC : public std::enable_shared_from_this<MediaPusher_PC>
{
public:
    MediaPusher_PC() = default;
    explicit MediaPusher_PC(std::shared_ptr<MediaPusherManager> manager);

    void setLocalId(std::string localId);
    void setPusherId(std::string pusherId);
    std::string getLocalId() const;
    std::string getPusherId() const;

    // Asks its manager to stop it; a push made without a manager is stopped through the manager instead.
    void stop();

private:
    mutable std::mutex lock_;
    std::string localId_;
    std::string pusherId_;
    std::shared_ptr<MediaPusherManager> manager_;
};
