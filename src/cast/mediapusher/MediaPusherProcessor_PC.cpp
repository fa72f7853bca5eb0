/*
 * Turns the manager's push and device requests into "mediapusher" messages for the hub library,
 * and decodes that module's replies into calls on the single listener in listener_. Push requests
 * and stops go out as plain messages, while invitations and device queries and changes are wrapped
 * for the target device first. Incoming messages reach onZkTMessage once init has registered this
 * processor with the core. Until setMediaPusherProcessorListener fills the slot, and after release
 * empties it, this module's messages are taken and dropped.
 */
#include "cast/mediapusher/MediaPusherProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

namespace {
// Sent as the "type" of every request and invitation.
constexpr const char* kPushType = "datachannel";

void sendTo(const std::string& deviceId, const ZkMessage& message)
{
    // Wraps the message for one device before handing it to the core; used by invitations and
    // device queries and changes.
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, message));
}

// Two optional texts, in reading order; false when either is present with another type.
bool readPair(
    const rapidjson::Value& data, const char* firstKey, std::string& first, const char* secondKey, std::string& second)
{
    // Short-circuits: when the first key holds the wrong type, the second is not read.
    return ZkData::opt(data, firstKey, first) && ZkData::opt(data, secondKey, second);
}
} // namespace

MediaPusherProcessor_PC::~MediaPusherProcessor_PC()
{
    // Clears the listener slot; the core registration made in init is not undone here.
    release();
}

void MediaPusherProcessor_PC::init()
{
    // shared_from_this requires this processor to be held by a shared_ptr; the core receives a
    // shared reference to it.
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void MediaPusherProcessor_PC::setMediaPusherProcessorListener(std::shared_ptr<MediaPusherProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void MediaPusherProcessor_PC::release()
{
    listener_.reset();
}

void MediaPusherProcessor_PC::requestPushStream(
    const std::string& asource, const std::string& vsource, const std::string& deviceId, const std::string& localId)
{
    ZkMessage message(kModule, "request_pusher");
    message.addData("asource", asource);
    message.addData("vsource", vsource);
    message.addData("type", kPushType);
    message.addData("deviceId", deviceId);
    message.addData("localId", localId);
    // Not wrapped for deviceId: the device travels inside the data, next to the local id that
    // pusher_create reports carry back to the manager.
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void MediaPusherProcessor_PC::invitePushStream(const std::string& asource, const std::string& vsource,
    const std::string& deviceId, const std::string& cameraName, const std::string& microphoneName)
{
    ZkMessage message(kModule, "invite_pusher");
    message.addData("asource", asource);
    message.addData("vsource", vsource);
    message.addData("cameraName", cameraName);
    message.addData("microphoneName", microphoneName);
    message.addData("type", kPushType);
    message.addData("deviceId", deviceId);
    sendTo(deviceId, message);
}

void MediaPusherProcessor_PC::checkMediaDevice(const std::string& deviceId)
{
    ZkMessage message(kModule, "checkMediaDevice");
    message.addData("deviceId", deviceId);
    sendTo(deviceId, message);
}

void MediaPusherProcessor_PC::changeMediaDevice(
    const std::string& cameraName, const std::string& microphoneName, const std::string& deviceId)
{
    ZkMessage message(kModule, "changeMediaDevice");
    message.addData("deviceId", deviceId);
    message.addData("cameraName", cameraName);
    message.addData("microphoneName", microphoneName);
    sendTo(deviceId, message);
}

void MediaPusherProcessor_PC::stopPusher(std::string pusherId, std::string localId)
{
    ZkMessage message(kModule, "stop_pusher");
    message.addData("pusherId", pusherId);
    message.addData("localId", localId);
    // Either id may be empty; a stop sent before confirmation has no pusher id.
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

bool MediaPusherProcessor_PC::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    // Another module's address is refused with false; everything for this module returns true,
    // handled or not.
    if (!isModule(address, kModule)) {
        return false;
    }
    // Read once for the whole dispatch.
    auto listener = listener_.get();
    if (!listener) {
        return true;
    }
    std::string first;
    std::string second;
    if (action == "pusher_create" || action == "pusher_stopped") {
        std::string localId;
        std::string pusherId;
        // localId may be absent, as for invited pushes, but pusherId must be present; a reply
        // without it is dropped.
        if (!ZkData::opt(data, "localId", localId) || !ZkData::get(data, "pusherId", pusherId)) {
            return true;
        }
        if (action == "pusher_create") {
            listener->onMediaPusherCreated(pusherId, localId);
        } else {
            listener->onMediaPusherStopped(pusherId, localId);
        }
    } else if (action == "onCheckMediaDeviceResult") {
        if (readPair(data, "cameraList", first, "microphoneList", second)) {
            listener->onCheckMediaDeviceResult(first, second);
        }
    } else if (action == "currentDevOccupied") {
        if (readPair(data, "cameraName", first, "microphoneName", second)) {
            listener->currentDevOccupied(first, second);
        }
    } else if (action == "onMediaDeviceState") {
        // Device state reports reuse currentDevOccupied, carrying type and state in its two text
        // slots.
        if (readPair(data, "type", first, "state", second)) {
            listener->currentDevOccupied(first, second);
        }
    }
    // Unknown actions are still claimed for this module.
    return true;
}
