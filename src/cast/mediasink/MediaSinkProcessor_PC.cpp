/*
 * Turns "mediasink" traffic from the core into calls on three listeners: text messages announce or
 * end streams, while the audio and video channels carry frames tagged with a sink id. Each
 * incoming handler reads its listener from a shared slot at the start and drops the message when
 * the slot is empty. Messages arriving between init and the matching set call are therefore taken
 * and lost. Outgoing requests name a sink id only and all go through sendForSink.
 */
#include "cast/mediasink/MediaSinkProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

namespace {
// The only action accepted on the audio and video channels.
constexpr const char* kStream = "stream";
} // namespace

void MediaSinkProcessor_PC::init()
{
    auto* bridge = DiZazaDuviriCore::getInstance();
    // Registered on all three channels under the same module name; shared_from_this needs a
    // shared_ptr owner.
    bridge->registAudioMessageListener(kModule, shared_from_this());
    bridge->registVideoMessageListener(kModule, shared_from_this());
    bridge->registeMessageListener(kModule, shared_from_this());
}

void MediaSinkProcessor_PC::setMediaSinkListener(std::shared_ptr<IMediaSinkProcessorListener> listener)
{
    sinkListener_.set(std::move(listener));
}

void MediaSinkProcessor_PC::setMediaSinkAudioListener(std::shared_ptr<IMediaSinkAudioListener> listener)
{
    audioListener_.set(std::move(listener));
}

void MediaSinkProcessor_PC::setMediaSinkVideoListener(std::shared_ptr<IMediaSinkVideoListener> listener)
{
    videoListener_.set(std::move(listener));
}

void MediaSinkProcessor_PC::requestKeyFrame(const std::string& sinkId)
{
    sendForSink("request_keyframe", sinkId);
}

void MediaSinkProcessor_PC::closeSink(const std::string& sinkId)
{
    sendForSink("disconnect", sinkId);
}

// Sent as a plain message, not wrapped for any device.
void MediaSinkProcessor_PC::sendForSink(const char* action, const std::string& sinkId)
{
    ZkMessage message(kModule, action);
    message.addData("sinkId", sinkId);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

bool MediaSinkProcessor_PC::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    // Other actions are claimed without effect.
    if (action == "create") {
        onCreate(data);
    } else if (action == "remove") {
        onRemove(data);
    }
    return true;
}

void MediaSinkProcessor_PC::onCreate(const rapidjson::Value& data)
{
    auto listener = sinkListener_.get();
    if (!listener) {
        return;
    }
    MediaSinkInfo info;
    std::string deviceId;
    // sinkId and deviceId are required, vtype and extraData optional; info.device is left for the
    // manager to fill from its registry.
    if (!ZkData::get(data, "sinkId", info.sinkId) || !ZkData::opt(data, "vtype", info.vtype)
        || !ZkData::opt(data, "extraData", info.extraData) || !ZkData::get(data, "deviceId", deviceId)) {
        return;
    }
    listener->onMediaSinkCreate(deviceId, info);
}

void MediaSinkProcessor_PC::onRemove(const rapidjson::Value& data)
{
    auto listener = sinkListener_.get();
    if (!listener) {
        return;
    }
    std::string deviceId;
    std::string sinkId;
    // Both ids are required, though the manager matches by sinkId alone.
    if (!ZkData::get(data, "deviceId", deviceId) || !ZkData::get(data, "sinkId", sinkId)) {
        return;
    }
    listener->onMediaSinkRemove(deviceId, sinkId);
}

bool MediaSinkProcessor_PC::onZkTAudioMessage(const std::string& address, const std::string& action,
    const rapidjson::Value& data, std::vector<unsigned char> bytes, int length)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = audioListener_.get();
    // Claimed but dropped when there is no listener or the action is not "stream".
    if (!listener || action != kStream) {
        return true;
    }
    std::string sinkId;
    AudioFrameInfo frame;
    // channel and sampleRate must both be present, or the frame is dropped.
    if (!ZkData::get(data, "sinkId", sinkId) || !ZkData::get(data, "channel", frame.channel)
        || !ZkData::get(data, "sampleRate", frame.sampleRate)) {
        return true;
    }
    // length is stored as the core gave it, not recomputed from bytes.
    frame.length = length;
    // bytes was taken by value, so moving it hands the buffer to the frame without another copy.
    frame.data = std::move(bytes);
    listener->onMediaSinkAudio(sinkId, std::move(frame));
    return true;
}

bool MediaSinkProcessor_PC::onZkTVideoMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, char* y, char* u, char* v)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = videoListener_.get();
    if (!listener || action != kStream) {
        return true;
    }
    std::string sinkId;
    VideoFrameInfo frame;
    // format, width and height are all required.
    if (!ZkData::get(data, "sinkId", sinkId) || !ZkData::get(data, "format", frame.format)
        || !ZkData::get(data, "width", frame.width) || !ZkData::get(data, "height", frame.height)) {
        return true;
    }
    // Only the plane pointers are stored; the pixels are not copied.
    frame.y = y;
    frame.u = u;
    frame.v = v;
    listener->onMediaSinkVideo(sinkId, frame);
    return true;
}
