#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/core/ZkSharedSlot.h"
#include "cast/mediapusher/IMediaPusherListener.h"
#include "cast/mediapusher/MediaPusherProcessorListener.h"
#include "cast/mediapusher/MediaPusher_PC.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

class MediaPusherProcessor_PC;

// Outgoing pushes this computer asked for, keyed by a local id of our making, and the hub library's answers.
// A push stopped before the hub confirmed it is remembered for a while: if the confirmation still comes,
// the push is stopped again instead of streaming on unseen.
class MediaPusherManager : public MediaPusherProcessorListener, public std::enable_shared_from_this<MediaPusherManager>
{
public:
    // Enough for any number of stops a user can make while confirmations are on their way.
    static constexpr size_t kStoppedEarlyLimit = 16;

    MediaPusherManager();
    ~MediaPusherManager();

    void init();
    // Registers the push before asking for it, so an immediate answer always finds it.
    std::shared_ptr<MediaPusher_PC> requestPusher(
        const std::string& asource, const std::string& vsource, const std::string& deviceId);
    void invitePush(const std::string& asource, const std::string& vsource, const std::string& deviceId,
        const std::string& cameraName, const std::string& microphoneName);
    void checkMediaDevice(const std::string& deviceId);
    void changeMediaDevice(
        const std::string& cameraName, const std::string& microphoneName, const std::string& deviceId);
    // Tells no listener: the caller knows it stopped the push.
    void stopMediaPusher(std::shared_ptr<MediaPusher_PC> pusher);
    void addMediaPusherListener(std::shared_ptr<IMediaPusherListener> listener);
    void removeMediaPusherListener(std::shared_ptr<IMediaPusherListener> listener);
    void release();

    void onMediaPusherCreated(const std::string& pusherId, const std::string& localId) override;
    // Only a push this manager holds ends the mirroring; a stale report for any other is ignored.
    void onMediaPusherStopped(const std::string& pusherId, const std::string& localId) override;
    void onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList) override;
    void currentDevOccupied(std::string cameraName, std::string microphoneName) override;

private:
    std::string makeLocalId();
    // Both under pushersLock_.
    void rememberStoppedEarly(const std::string& localId);
    bool forgetStoppedEarly(const std::string& localId);

    // Read on the hub library's thread when a late confirmation must be stopped.
    ZkSharedSlot<MediaPusherProcessor_PC> processor_;
    std::map<std::string, std::shared_ptr<MediaPusher_PC>> pushers_;
    ZkListenerList<IMediaPusherListener> listeners_;
    std::mutex pushersLock_;
    std::minstd_rand generator_;
    std::deque<std::string> stoppedEarly_;
};
