#pragma once

#include "cast/mediasink/AudioFrameInfo.h"

#include <memory>

class MediaSink_PC;

// A consumer of a received stream's sound. Called on a hub library thread while the sink holds its sound
// mutex; the frame is the consumer's own copy.
class IMediaSinkAudioStreamListener
{
public:
    virtual ~IMediaSinkAudioStreamListener() = default;
    virtual void onMediaAudioStream(std::shared_ptr<MediaSink_PC> sink, AudioFrameInfo frame) = 0;
};
