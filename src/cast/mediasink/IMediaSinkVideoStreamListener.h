#pragma once

#include "cast/mediasink/VideoFrameInfo.h"

#include <memory>

class MediaSink_PC;

// A consumer of a received stream's video. Called on a hub library thread while the sink holds its video
// mutex; the frame's planes are valid only during the call.
class IMediaSinkVideoStreamListener
{
public:
    virtual ~IMediaSinkVideoStreamListener() = default;
    virtual void onMediaVideoStream(std::shared_ptr<MediaSink_PC> sink, const VideoFrameInfo& frame) = 0;
};
