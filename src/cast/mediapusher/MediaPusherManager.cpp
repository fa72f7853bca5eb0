/*
 * Tracks the pushes this computer asks the hub library for, and matches the library's
 * confirmations and stop reports back to them. requestPusher files a new MediaPusher_PC under a
 * fresh local id in pushers_ before asking the processor. The processor's callbacks arrive on the
 * library's thread, so pushers_, stoppedEarly_ and generator_ are touched only under pushersLock_,
 * and listeners are told after it is released. A push stopped before its confirmation leaves its
 * local id in stoppedEarly_, so a later pusher_create for it is answered with another stop, not a
 * listener notice. Until init runs, requests are filed but nothing is sent.
 */
#include "cast/mediapusher/MediaPusherManager.h"

#include "cast/mediapusher/MediaPusherProcessor_PC.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {
// Wall-clock microseconds, used both to seed generator_ and as the time part of each local id.
int64_t microsecondsSinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The seed keeps only the low 32 bits of the microsecond count.
MediaPusherManager::MediaPusherManager()
    : generator_(static_cast<uint32_t>(microsecondsSinceEpoch()))
{
}

MediaPusherManager::~MediaPusherManager()
{
    // Only drops the processor; pushers_ and stoppedEarly_ end with the object.
    release();
}

void MediaPusherManager::init()
{
    // A second init keeps the first processor, so registration with the core and the listener
    // wiring happen once.
    if (processor_) {
        return;
    }
    auto processor = std::make_shared<MediaPusherProcessor_PC>();
    processor->init();
    // shared_from_this needs this manager to be owned by a shared_ptr already; the processor keeps
    // it in a shared slot until its own release.
    processor->setMediaPusherProcessorListener(shared_from_this());
    // The slot is filled last, so other methods see a processor only once it is registered and
    // wired back to this manager.
    processor_.set(processor);
}

std::shared_ptr<MediaPusher_PC> MediaPusherManager::requestPusher(
    const std::string& asource, const std::string& vsource, const std::string& deviceId)
{
    auto pusher = std::make_shared<MediaPusher_PC>();
    std::string localId;
    {
        // The id is made under the lock because generator_ is advanced only while pushersLock_ is
        // held.
        std::lock_guard<std::mutex> guard(pushersLock_);
        localId = makeLocalId();
        pusher->setLocalId(localId);
        pushers_[localId] = pusher;
    }
    // With no processor, before init or after release, the pusher stays filed but no request goes
    // out, so no confirmation will come for it.
    if (auto processor = processor_.get()) {
        processor->requestPushStream(asource, vsource, deviceId, localId);
    }
    return pusher;
}

void MediaPusherManager::invitePush(const std::string& asource, const std::string& vsource, const std::string& deviceId,
    const std::string& cameraName, const std::string& microphoneName)
{
    // Invitations carry no local id and nothing is filed; their confirmation builds a fresh pusher
    // in onMediaPusherCreated.
    if (auto processor = processor_.get()) {
        processor->invitePushStream(asource, vsource, deviceId, cameraName, microphoneName);
    }
}

void MediaPusherManager::checkMediaDevice(const std::string& deviceId)
{
    if (auto processor = processor_.get()) {
        processor->checkMediaDevice(deviceId);
    }
}

void MediaPusherManager::changeMediaDevice(
    const std::string& cameraName, const std::string& microphoneName, const std::string& deviceId)
{
    if (auto processor = processor_.get()) {
        processor->changeMediaDevice(cameraName, microphoneName, deviceId);
    }
}

void MediaPusherManager::stopMediaPusher(std::shared_ptr<MediaPusher_PC> pusher)
{
    if (!pusher) {
        return;
    }
    const std::string localId = pusher->getLocalId();
    std::string pusherId;
    {
        // The confirmation sets the pusher id under this lock too, so it is either seen here or finds the
        // local id remembered.
        std::lock_guard<std::mutex> guard(pushersLock_);
        // held is false for a push already stopped, already reported stopped or never filed here;
        // then nothing is remembered.
        const bool held = pushers_.erase(localId) > 0;
        pusherId = pusher->getPusherId();
        // An empty pusher id means no confirmation has been seen yet, so the local id is kept for
        // onMediaPusherCreated to answer.
        if (held && pusherId.empty()) {
            rememberStoppedEarly(localId);
        }
    }
    if (auto processor = processor_.get()) {
        // Both ids are sent as they stand; pusherId is empty when the stop came before the
        // confirmation.
        processor->stopPusher(pusherId, localId);
    }
}

void MediaPusherManager::addMediaPusherListener(std::shared_ptr<IMediaPusherListener> listener)
{
    listeners_.add(std::move(listener));
}

void MediaPusherManager::removeMediaPusherListener(std::shared_ptr<IMediaPusherListener> listener)
{
    listeners_.remove(listener);
}

void MediaPusherManager::release()
{
    processor_.reset();
}

void MediaPusherManager::onMediaPusherCreated(const std::string& pusherId, const std::string& localId)
{
    std::shared_ptr<MediaPusher_PC> pusher;
    bool stopAgain = false;
    {
        std::lock_guard<std::mutex> guard(pushersLock_);
        // Setting the id under pushersLock_ pairs with stopMediaPusher: either the stop reads this
        // id, or the entry is already gone and the remembered local id is found below.
        auto found = pushers_.find(localId);
        if (found != pushers_.end()) {
            pusher = found->second;
            pusher->setPusherId(pusherId);
        } else {
            // Consumes the remembered id, so it answers one confirmation only.
            stopAgain = forgetStoppedEarly(localId);
        }
    }
    if (stopAgain) {
        // The user stopped this push before it existed: end it now, quietly.
        if (auto processor = processor_.get()) {
            processor->stopPusher(pusherId, localId);
        }
        return;
    }
    if (!pusher) {
        // Invited, or confirmed without a local id: a push of the hub library's own.
        pusher = std::make_shared<MediaPusher_PC>();
        pusher->setPusherId(pusherId);
    }
    // Listeners get the pusher with its hub id set; an invited push has no local id and no
    // manager.
    listeners_.forEach([&](IMediaPusherListener& listener) { listener.onMediaPusherCreated(pusher); });
}

void MediaPusherManager::onMediaPusherStopped(const std::string& pusherId, const std::string& localId)
{
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(pushersLock_);
        // An empty local id matches no filed push, since makeLocalId always starts with "Pusher".
        held = pushers_.erase(localId) > 0;
        // Only a report without a local id is matched by the hub's id: a local id names its push alone.
        if (!held && localId.empty() && !pusherId.empty()) {
            // Linear scan over all filed pushes, reading each pusher's id under its own lock while
            // pushersLock_ is held.
            auto found = std::find_if(pushers_.begin(), pushers_.end(),
                [&](const auto& entry) { return entry.second->getPusherId() == pusherId; });
            if (found != pushers_.end()) {
                pushers_.erase(found);
                held = true;
            }
        }
        // Stopped for good: no confirmation will follow.
        forgetStoppedEarly(localId);
    }
    // The closed notice names no push, so listeners learn only that some held push ended.
    if (held) {
        listeners_.forEach([](IMediaPusherListener& listener) { listener.onMediaPusherClosed(); });
    }
}

void MediaPusherManager::onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList)
{
    // Passed straight through; no state of this manager is read, so no lock is taken.
    listeners_.forEach(
        [&](IMediaPusherListener& listener) { listener.onCheckMediaDeviceResult(cameraList, microphoneList); });
}

void MediaPusherManager::currentDevOccupied(std::string cameraName, std::string microphoneName)
{
    listeners_.forEach(
        [&](IMediaPusherListener& listener) { listener.currentDevOccupied(cameraName, microphoneName); });
}

std::string MediaPusherManager::makeLocalId()
{
    const int64_t now = microsecondsSinceEpoch();
    // Example: now = 123456 and a draw of 4321 give the suffix 321 and the id Pusher123456321; the
    // suffix is not zero-padded, so it has one to three digits.
    return "Pusher" + std::to_string(now) + std::to_string(generator_() % 1000);
}

void MediaPusherManager::rememberStoppedEarly(const std::string& localId)
{
    // Oldest first: with kStoppedEarlyLimit at 16, a 17th id drops the oldest, whose late
    // confirmation would then reach listeners as a new push.
    stoppedEarly_.push_back(localId);
    while (stoppedEarly_.size() > kStoppedEarlyLimit) {
        stoppedEarly_.pop_front();
    }
}

bool MediaPusherManager::forgetStoppedEarly(const std::string& localId)
{
    auto found = std::find(stoppedEarly_.begin(), stoppedEarly_.end(), localId);
    // An empty local id never counts as remembered; only the first matching entry is removed.
    if (localId.empty() || found == stoppedEarly_.end()) {
        return false;
    }
    stoppedEarly_.erase(found);
    return true;
}
