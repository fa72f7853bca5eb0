#pragma once

#include "cast/mediasink/MediaSinkInfo.h"

#include <string>

// Streams announced and ended by the hub library, as the "mediasink" processor decodes them.
class IMediaSinkProcessorListener
{
public:
    virtual ~IMediaSinkProcessorListener() = default;
    virtual void release() = 0;
    virtual void onMediaSinkCreate(const std::string& deviceId, MediaSinkInfo info) = 0;
    virtual void onMediaSinkRemove(const std::string& deviceId, const std::string& sinkId) = 0;
};
