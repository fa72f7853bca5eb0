#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/mediasink/IMediaSinkAudioStreamListener.h"
#include "cast/mediasink/IMediaSinkVideoStreamListener.h"
#include "cast/mediasink/MediaSinkInfo.h"

#include <memory>

// One live received stream: fans its frames out to the consumers attached to it, on the hub library's
// threads. Each direction has its own mutex, held while its consumers run, so once a remove returns that
// consumer is never called again. A consumer must not attach or detach from inside its own callback.
class MediaSink_PC : public std::enable_shared_from_this<MediaSink_PC>
{
public:
    explicit MediaSink_PC(const MediaSinkInfo& info);
    ~MediaSink_PC();
    MediaSink_PC(const MediaSink_PC&) = delete;
    MediaSink_PC& operator=(const MediaSink_PC&) = delete;

    MediaSinkInfo getInfo() const { return info_; }

    void addVideoStreamListener(std::shared_ptr<IMediaSinkVideoStreamListener> listener);
    void addAudioStreamListener(std::shared_ptr<IMediaSinkAudioStreamListener> listener);
    // Every attachment of that object goes; waits for a frame it is being given to finish.
    void removeVideoStreamListener(std::shared_ptr<IMediaSinkVideoStreamListener> listener);
    void removeAudioStreamListener(std::shared_ptr<IMediaSinkAudioStreamListener> listener);

    void onVideoStream(const VideoFrameInfo& frame);
    void onAudioStream(const AudioFrameInfo& frame);

    // Detaches every consumer.
    void release();

private:
    const MediaSinkInfo info_;
    ZkListenerList<IMediaSinkVideoStreamListener> videoListeners_;
    ZkListenerList<IMediaSinkAudioStreamListener> audioListeners_;
};
