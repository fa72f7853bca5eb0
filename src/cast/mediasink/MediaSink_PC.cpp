/*
 * Fans each received video or audio frame out to the consumers attached in that direction, handing
 * each one a shared pointer to this sink along with the frame. Video and audio consumers sit in
 * separate lists, so attaching or detaching in one direction leaves the other alone; the
 * destructor detaches both through release.
 */
#include "cast/mediasink/MediaSink_PC.h"

MediaSink_PC::MediaSink_PC(const MediaSinkInfo& info)
    : info_(info)
{
}

MediaSink_PC::~MediaSink_PC()
{
    release();
}

void MediaSink_PC::addVideoStreamListener(std::shared_ptr<IMediaSinkVideoStreamListener> listener)
{
    videoListeners_.add(std::move(listener));
}

void MediaSink_PC::addAudioStreamListener(std::shared_ptr<IMediaSinkAudioStreamListener> listener)
{
    audioListeners_.add(std::move(listener));
}

void MediaSink_PC::removeVideoStreamListener(std::shared_ptr<IMediaSinkVideoStreamListener> listener)
{
    videoListeners_.remove(listener);
}

void MediaSink_PC::removeAudioStreamListener(std::shared_ptr<IMediaSinkAudioStreamListener> listener)
{
    audioListeners_.remove(listener);
}

void MediaSink_PC::onVideoStream(const VideoFrameInfo& frame)
{
    // shared_from_this needs the sink to be owned by a shared_ptr when a frame arrives; holding it
    // across the loop keeps the sink alive even if a consumer drops its last reference
    // mid-delivery.
    auto self = shared_from_this();
    videoListeners_.forEach([&](IMediaSinkVideoStreamListener& listener) { listener.onMediaVideoStream(self, frame); });
}

void MediaSink_PC::onAudioStream(const AudioFrameInfo& frame)
{
    auto self = shared_from_this();
    audioListeners_.forEach([&](IMediaSinkAudioStreamListener& listener) { listener.onMediaAudioStream(self, frame); });
}

void MediaSink_PC::release()
{
    videoListeners_.clear();
    audioListeners_.clear();
}
