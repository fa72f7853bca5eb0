#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/core/ZkSharedSlot.h"
#include "cast/mediasink/IMediaSinkAudioListener.h"
#include "cast/mediasink/IMediaSinkListener.h"
#include "cast/mediasink/IMediaSinkProcessorListener.h"
#include "cast/mediasink/IMediaSinkVideoListener.h"
#include "cast/mediasink/MediaSink_PC.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class DeviceManager;
class MediaSinkProcessor_PC;

// Keeps one MediaSink_PC per stream a receiver sends to this computer, tells the application when one starts
// or ends, and routes every received frame to its sink. The sink registry's lock is never held while a sink
// or an application listener runs.
class MediaSinkManager_PC : public IMediaSinkProcessorListener,
                            public IMediaSinkAudioListener,
                            public IMediaSinkVideoListener,
                            public std::enable_shared_from_this<MediaSinkManager_PC>
{
public:
    explicit MediaSinkManager_PC(std::shared_ptr<DeviceManager> deviceManager);
    ~MediaSinkManager_PC() override;

    void init();
    void addMediaSinkListener(std::shared_ptr<IMediaSinkListener> listener);
    // The name's spelling is the one the application calls.
    void reuqestKeyFrame(const std::string& sinkId);
    // Asks the hub library to close the stream and forgets it without telling the listeners.
    void closeMediaSink(std::string sinkId);

    // Forgets every stream and listener; later creates are ignored, frames and removes find nothing.
    void release() override;
    void onMediaSinkCreate(const std::string& deviceId, MediaSinkInfo info) override;
    void onMediaSinkRemove(const std::string& deviceId, const std::string& sinkId) override;
    void onMediaSinkAudio(const std::string& sinkId, AudioFrameInfo frame) override;
    void onMediaSinkVideo(const std::string& sinkId, VideoFrameInfo frame) override;

private:
    std::shared_ptr<MediaSink_PC> findSink(const std::string& sinkId);

    std::shared_ptr<MediaSinkProcessor_PC> processor_;
    // Read on the hub library's thread, dropped by release on the main thread.
    ZkSharedSlot<DeviceManager> deviceManager_;
    std::map<std::string, std::shared_ptr<MediaSink_PC>> sinks_;
    bool released_ = false;
    std::mutex sinksLock_;
    ZkListenerList<IMediaSinkListener> listeners_;
};
