#pragma once

#include "cast/mediasink/AudioFrameInfo.h"

#include <string>

// Received sound buffers, as the "mediasink" processor decodes them.
class IMediaSinkAudioListener
{
public:
    virtual ~IMediaSinkAudioListener() = default;
    virtual void onMediaSinkAudio(const std::string& sinkId, AudioFrameInfo frame) = 0;
    virtual void release() = 0;
};
