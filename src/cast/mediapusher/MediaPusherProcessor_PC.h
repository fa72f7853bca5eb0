/*
 * Declares the processor between the manager and the core for the "mediapusher" module. init
 * registers it with the core for incoming messages, and setMediaPusherProcessorListener names
 * where decoded replies go. Each send method builds and sends one message.
 */
#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/mediapusher/MediaPusherProcessorListener.h"

#include <memory>
#include <string>

// Speaks the "mediapusher" module: push requests and invitations out, the hub library's answers in.
// Takes every "mediapusher" message.
class MediaPusherProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<MediaPusherProcessor_PC>
{
public:
    // Both the key used to register with the core and the address every incoming message is
    // checked against.
    static constexpr const char* kModule = "mediapusher";

    ~MediaPusherProcessor_PC() override;

    void init();
    void setMediaPusherProcessorListener(std::shared_ptr<MediaPusherProcessorListener> listener);
    void release();

    void requestPushStream(const std::string& asource, const std::string& vsource, const std::string& deviceId,
        const std::string& localId);
    void invitePushStream(const std::string& asource, const std::string& vsource, const std::string& deviceId,
        const std::string& cameraName, const std::string& microphoneName);
    void checkMediaDevice(const std::string& deviceId);
    void changeMediaDevice(
        const std::string& cameraName, const std::string& microphoneName, const std::string& deviceId);
    // Takes copies of the ids; either may be empty.
    void stopPusher(std::string pusherId, std::string localId);

    // raw is not read; returns false only for addresses outside kModule.
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    // A shared slot, so the hub library's thread can read the listener while release clears it
    // from another thread.
    ZkSharedSlot<MediaPusherProcessorListener> listener_;
};
