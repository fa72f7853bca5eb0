/*
 * Keeps a map from sink id to MediaSink_PC for the streams receivers send here, fed by the
 * processor's create and remove reports on the hub library's thread. A create is accepted only for
 * a device the DeviceManager knows. It replaces any sink filed under the same id and is announced
 * to the application after sinksLock_ is released. Frames are looked up by sink id and handed to
 * the matching sink. release empties the map, sets released_ and drops the processor and device
 * registry; after that, creates are refused.
 */
#include "cast/mediasink/MediaSinkManager_PC.h"

#include "cast/device/DeviceManager.h"
#include "cast/mediasink/MediaSinkProcessor_PC.h"

MediaSinkManager_PC::MediaSinkManager_PC(std::shared_ptr<DeviceManager> deviceManager)
{
    // Held in a shared slot because onMediaSinkCreate reads it on the library thread while release
    // may clear it.
    deviceManager_.set(std::move(deviceManager));
}

MediaSinkManager_PC::~MediaSinkManager_PC()
{
    release();
}

void MediaSinkManager_PC::init()
{
    processor_ = std::make_shared<MediaSinkProcessor_PC>();
    processor_->init();
    // The same manager receives sink reports, sound and video; shared_from_this needs a shared_ptr
    // owner.
    processor_->setMediaSinkListener(shared_from_this());
    processor_->setMediaSinkAudioListener(shared_from_this());
    processor_->setMediaSinkVideoListener(shared_from_this());
}

void MediaSinkManager_PC::addMediaSinkListener(std::shared_ptr<IMediaSinkListener> listener)
{
    listeners_.add(std::move(listener));
}

void MediaSinkManager_PC::reuqestKeyFrame(const std::string& sinkId)
{
    if (processor_) {
        processor_->requestKeyFrame(sinkId);
    }
}

void MediaSinkManager_PC::closeMediaSink(std::string sinkId)
{
    if (processor_) {
        // The sink leaves the map even with no processor, and listeners hear nothing of it; a
        // later remove report for it then finds nothing.
        processor_->closeSink(sinkId);
    }
    std::lock_guard<std::mutex> guard(sinksLock_);
    sinks_.erase(sinkId);
}

void MediaSinkManager_PC::release()
{
    processor_.reset();
    deviceManager_.reset();
    listeners_.clear();
    // Sinks are swapped out under the lock and destroyed when dropped leaves scope at the end of
    // release, so their teardown runs without sinksLock_.
    std::map<std::string, std::shared_ptr<MediaSink_PC>> dropped;
    {
        std::lock_guard<std::mutex> guard(sinksLock_);
        // Set in the same locked step as the swap, so a create that takes the lock afterwards
        // cannot refile a sink.
        released_ = true;
        dropped.swap(sinks_);
    }
}

void MediaSinkManager_PC::onMediaSinkCreate(const std::string& deviceId, MediaSinkInfo info)
{
    auto devices = deviceManager_.get();
    if (!devices) {
        return;
    }
    // Only receivers the registry holds may send us a stream; the sink keeps the registry's record.
    info.device = devices->getDeviceById(deviceId);
    // An unknown device comes back as a record with an empty deviceId; the stream is then ignored.
    if (info.device.deviceId.empty()) {
        return;
    }
    auto sink = std::make_shared<MediaSink_PC>(info);
    std::shared_ptr<MediaSink_PC> replaced;
    {
        std::lock_guard<std::mutex> guard(sinksLock_);
        if (released_) {
            return;
        }
        // operator[] creates the slot for a new id; for a repeated id the old sink is moved out
        // and reported removed below.
        auto& slot = sinks_[info.sinkId];
        replaced = std::move(slot);
        slot = sink;
    }
    // The application detaches its consumers from the stream it loses before it meets the new one.
    if (replaced) {
        listeners_.forEach([&](IMediaSinkListener& listener) { listener.onMediaSinkRemoved(replaced); });
    }
    listeners_.forEach([&](IMediaSinkListener& listener) { listener.onMediaSinkAdd(sink); });
}

void MediaSinkManager_PC::onMediaSinkRemove(const std::string&, const std::string& sinkId)
{
    std::shared_ptr<MediaSink_PC> removed;
    {
        std::lock_guard<std::mutex> guard(sinksLock_);
        auto found = sinks_.find(sinkId);
        if (found == sinks_.end()) {
            return;
        }
        // Moved out before erasing so listeners still get the sink after it leaves the map; an
        // unknown sink id reports nothing.
        removed = std::move(found->second);
        sinks_.erase(found);
    }
    listeners_.forEach([&](IMediaSinkListener& listener) { listener.onMediaSinkRemoved(removed); });
}

void MediaSinkManager_PC::onMediaSinkAudio(const std::string& sinkId, AudioFrameInfo frame)
{
    // findSink copies the pointer under the lock and the sink runs outside it, so a sink removed
    // meanwhile still finishes this frame.
    if (auto sink = findSink(sinkId)) {
        sink->onAudioStream(frame);
    }
}

void MediaSinkManager_PC::onMediaSinkVideo(const std::string& sinkId, VideoFrameInfo frame)
{
    if (auto sink = findSink(sinkId)) {
        sink->onVideoStream(frame);
    }
}

std::shared_ptr<MediaSink_PC> MediaSinkManager_PC::findSink(const std::string& sinkId)
{
    std::lock_guard<std::mutex> guard(sinksLock_);
    auto found = sinks_.find(sinkId);
    return found == sinks_.end() ? nullptr : found->second;
}
