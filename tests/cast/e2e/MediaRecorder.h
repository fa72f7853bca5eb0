/*
 * Turns media sink, pusher, file and remote-touch callbacks into one text line each on a shared
 * EventTrail, in the order the callbacks run. Sinks are also kept in a mutex-guarded list, so a
 * test thread can fetch the most recently announced one through lastSink() and attach its own
 * stream listeners. Only sink additions change that list. A removal is recorded as a line but
 * leaves the stored pointer in place, so lastSink() can still return a sink that has been removed.
 */
#pragma once

// The application's side of the media features in an end-to-end test: stream and push events become lines on
// the shared trail, and the sinks announced are kept so the test can attach its consumers.
#include "cast/file/IFileListener.h"
#include "cast/mediapusher/IMediaPusherListener.h"
#include "cast/mediapusher/MediaPusher_PC.h"
#include "cast/mediasink/IMediaSinkListener.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "cast/remotecontrol/IZkRemoteControlListener.h"
#include "support/EventTrail.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MediaRecorder : public IMediaSinkListener,
                      public IMediaPusherListener,
                      public IFileListener,
                      public IZkRemoteControlListener
{
public:
    // Takes shared ownership of the trail, so the recorder and the fixture that reads the trail
    // hold the same object.
    explicit MediaRecorder(std::shared_ptr<EventTrail> trail)
        : trail_(std::move(trail))
    {
    }

    void onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink) override
    {
        // The info is read before the lock is taken, so the sink's own call never runs while lock_
        // is held.
        const auto info = sink->getInfo();
        {
            // Serialises this append with lastSink(), which can be called from a thread other than
            // the one delivering callbacks.
            std::lock_guard<std::mutex> guard(lock_);
            sinks_.push_back(sink);
        }
        // Example: sink id sink-9100-1, type screen and device sim-9100 give "sink added
        // sink-9100-1 screen sim-9100", the line the media tests wait for.
        trail_->add("sink added " + info.getId() + " " + info.getType() + " " + info.device.deviceId);
    }
    void onMediaSinkRemoved(std::shared_ptr<MediaSink_PC> sink) override
    {
        // The sink stays in sinks_, so lastSink() still returns it after this line is recorded.
        trail_->add("sink removed " + sink->getInfo().getId());
    }

    void onMediaPusherClosed() override { trail_->add("pusher closed"); }
    void onMediaPusherCreated(std::shared_ptr<MediaPusher_PC> pusher) override
    {
        trail_->add("pusher created " + pusher->getPusherId() + " " + pusher->getLocalId());
    }
    void onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList) override
    {
        trail_->add("media devices " + cameraList + " / " + microphoneList);
    }
    void currentDevOccupied(std::string cameraName, std::string microphoneName) override
    {
        trail_->add("device state " + cameraName + " " + microphoneName);
    }

    void onSendFile(const std::string& file, const std::string& ofile, const std::string& deviceId) override
    {
        trail_->add("file sent " + file + " " + ofile + " " + deviceId);
    }
    void onUpdatePlayState(std::string file, int state, std::string deviceId) override
    {
        trail_->add("file state " + file + " " + std::to_string(state) + " " + deviceId);
    }
    void onUpdatePosition(std::string file, std::string position, std::string deviceId) override
    {
        trail_->add("file position " + file + " " + position + " " + deviceId);
    }
    void onUpdateDuration(std::string file, std::string duration, std::string deviceId) override
    {
        trail_->add("file duration " + file + " " + duration + " " + deviceId);
    }
    void onPreviewFile(const std::string& id, std::string deviceId) override
    {
        trail_->add("file preview " + id + " " + deviceId);
    }

    // All four touch phases share touch() for formatting and differ only in the leading word.
    void onPress(OnRemoteTouchEvent event) override { trail_->add("press " + touch(event)); }
    void onRelease(OnRemoteTouchEvent event) override { trail_->add("release " + touch(event)); }
    void onMove(OnRemoteTouchEvent event) override { trail_->add("move " + touch(event)); }
    void onClick(OnRemoteTouchEvent event) override { trail_->add("click " + touch(event)); }

    // Returns the newest sink, or nullptr when none has been announced yet, so callers must check
    // before use.
    std::shared_ptr<MediaSink_PC> lastSink()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return sinks_.empty() ? nullptr : sinks_.back();
    }

private:
    static std::string touch(const OnRemoteTouchEvent& event)
    {
        // Example: x 100, y 200 and touchId 3 give "100,200 #3".
        return std::to_string(event.x) + "," + std::to_string(event.y) + " #" + std::to_string(event.touchId);
    }

    std::shared_ptr<EventTrail> trail_;
    std::mutex lock_;
    // Holds every sink announced, in arrival order. Nothing removes entries.
    std::vector<std::shared_ptr<MediaSink_PC>> sinks_;
};
