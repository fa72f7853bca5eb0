/*
 * Connects the program to the hub device: init creates the device and registers three handlers
 * with it, and the send methods reach it through a locked copy of the pointer. The text, video and
 * sound handlers each parse a JSON header into an envelope, reject bad input, and offer the result
 * to their listener list in registration order until one returns true. Each list has its own
 * mutex, held for the whole dispatch, so listeners must not register or unregister from inside a
 * callback.
 */
#include "cast/core/DiZazaDuviriCore.h"

#include "cast/core/ZkData.h"
#include "cast/core/ZkEnvelope.h"
#include "platform/hub/ZkLocalDevice.h"

#include <algorithm>
#include <cstdint>

namespace {
// An I420 frame of the header's size must fit in the planes given: chroma planes are ceil(w/2) x ceil(h/2).
bool planesCoverFrame(
    const rapidjson::Value& data, const char* y, int yLength, const char* u, int uLength, const char* v, int vLength)
{
    // A frame whose header lacks width or height, or gives them as non-integers, is rejected.
    int width = 0;
    int height = 0;
    if (!ZkData::get(data, "width", width) || !ZkData::get(data, "height", height)) {
        return false;
    }
    if (width <= 0 || height <= 0 || width > DiZazaDuviriCore::kMaxVideoSide
        || height > DiZazaDuviriCore::kMaxVideoSide) {
        return false;
    }
    if (y == nullptr || u == nullptr || v == nullptr) {
        return false;
    }
    // Both products are computed in 64 bits. For example, a 5x3 frame needs 15 luma bytes and 3x2
    // = 6 bytes in each chroma plane.
    const int64_t lumaBytes = int64_t(width) * height;
    const int64_t chromaBytes = int64_t((width + 1) / 2) * ((height + 1) / 2);
    return yLength >= lumaBytes && uLength >= chromaBytes && vLength >= chromaBytes;
}
} // namespace

DiZazaDuviriCore* DiZazaDuviriCore::getInstance()
{
    static DiZazaDuviriCore instance;
    return &instance;
}

DiZazaDuviriCore::DiZazaDuviriCore() = default;

DiZazaDuviriCore::~DiZazaDuviriCore()
{
    shutdown();
}

void DiZazaDuviriCore::init()
{
    auto device = std::make_shared<ZkLocalDevice>();
    device->init();
    // The handlers capture this, so the core must outlive the device's threads; the destructor's
    // shutdown stops them.
    device->registerMessageHandler([this](std::string text) { onMessage(text); });
    device->registerVideoMediaHandler([this](std::string header, char* y, int yLength, char* u, int uLength, char* v,
                                          int vLength) { onVideoStream(header, y, yLength, u, uLength, v, vLength); });
    device->registerAudioMediaHandler(
        [this](std::string header, char* bytes, int length) { onAudioStream(header, bytes, length); });
    // Only now may anything be sent.
    std::lock_guard<std::mutex> guard(deviceLock_);
    device_ = std::move(device);
}

void DiZazaDuviriCore::shutdown()
{
    // A copy is taken under the lock, so the device's shutdown runs without holding deviceLock_.
    auto current = device();
    if (current) {
        current->shutdown();
    }
}

std::shared_ptr<ZkLocalDevice> DiZazaDuviriCore::device() const
{
    std::lock_guard<std::mutex> guard(deviceLock_);
    return device_;
}

std::vector<std::shared_ptr<ZkTMessageListener>> DiZazaDuviriCore::messageListeners()
{
    std::lock_guard<std::mutex> guard(messageLock_);
    // Returns a snapshot copy; changes made afterwards do not affect it.
    return messageListeners_;
}

void DiZazaDuviriCore::sendMessage(const std::string& json)
{
    auto current = device();
    // An empty text, which is what a failed ZkMessage serialisation produces, is never passed on.
    if (current && !json.empty()) {
        current->sendMessageToRereHub(json);
    }
}

void DiZazaDuviriCore::sendMediaData(const std::string& descriptor, const char* data, int length)
{
    auto current = device();
    if (current) {
        // The device copies the buffer before it returns and never writes to it.
        current->sendMediaDataToRereHub(descriptor, const_cast<char*>(data), length);
    }
}

void DiZazaDuviriCore::registeMessageListener(const std::string&, std::shared_ptr<ZkTMessageListener> listener)
{
    std::lock_guard<std::mutex> guard(messageLock_);
    // Appends without checking for duplicates; a listener registered twice is offered each text
    // twice unless the first call takes it.
    messageListeners_.push_back(std::move(listener));
}

void DiZazaDuviriCore::unRegisterMessageListener(std::shared_ptr<ZkTMessageListener> listener)
{
    std::lock_guard<std::mutex> guard(messageLock_);
    // std::remove drops every entry equal to this pointer, so duplicates all go at once.
    messageListeners_.erase(
        std::remove(messageListeners_.begin(), messageListeners_.end(), listener), messageListeners_.end());
}

void DiZazaDuviriCore::registVideoMessageListener(const std::string&, std::shared_ptr<ZkTVideoMessageListener> listener)
{
    std::lock_guard<std::mutex> guard(videoLock_);
    videoListeners_.push_back(std::move(listener));
}

void DiZazaDuviriCore::registAudioMessageListener(const std::string&, std::shared_ptr<ZkTAudioMessageListener> listener)
{
    std::lock_guard<std::mutex> guard(audioLock_);
    audioListeners_.push_back(std::move(listener));
}

void DiZazaDuviriCore::onMessage(const std::string& text)
{
    ZkEnvelope envelope;
    if (!envelope.parse(text)) {
        return;
    }
    std::lock_guard<std::mutex> guard(messageLock_);
    for (const auto& listener : messageListeners_) {
        if (listener->onZkTMessage(envelope.address(), envelope.action(), envelope.data(), text)) {
            // The first listener that returns true ends the offer, so registration order decides
            // which one wins.
            break;
        }
    }
}

void DiZazaDuviriCore::onVideoStream(
    const std::string& header, char* y, int yLength, char* u, int uLength, char* v, int vLength)
{
    ZkEnvelope envelope;
    if (!envelope.parse(header)) {
        return;
    }
    // Listeners get only pointers: a frame whose planes are shorter than its header claims never reaches them.
    if (!planesCoverFrame(envelope.data(), y, yLength, u, uLength, v, vLength)) {
        return;
    }
    std::lock_guard<std::mutex> guard(videoLock_);
    for (const auto& listener : videoListeners_) {
        if (listener->onZkTVideoMessage(envelope.address(), envelope.action(), envelope.data(), y, u, v)) {
            break;
        }
    }
}

void DiZazaDuviriCore::onAudioStream(const std::string& header, const char* bytes, int length)
{
    // Bounds are checked before any byte is read; a null buffer is accepted only with length zero,
    // which gives an empty copy.
    if (length < 0 || length > kMaxAudioBytes || (bytes == nullptr && length > 0)) {
        return;
    }
    ZkEnvelope envelope;
    if (!envelope.parse(header)) {
        return;
    }
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes);
    // Listeners get their own copy, so the device's buffer is not referenced after this call.
    const std::vector<unsigned char> copy(begin, begin + length);
    std::lock_guard<std::mutex> guard(audioLock_);
    for (const auto& listener : audioListeners_) {
        if (listener->onZkTAudioMessage(envelope.address(), envelope.action(), envelope.data(), copy, length)) {
            break;
        }
    }
}
