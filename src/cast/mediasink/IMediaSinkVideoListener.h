#pragma once

#include "cast/mediasink/VideoFrameInfo.h"

#include <string>

// Received video frames, as the "mediasink" processor decodes them.
class IMediaSinkVideoListener
{
public:
    virtual ~IMediaSinkVideoListener() = default;
    virtual void onMediaSinkVideo(const std::string& sinkId, VideoFrameInfo frame) = 0;
    virtual void release() = 0;
};
