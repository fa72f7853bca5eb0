#pragma once

#include <memory>

class MediaSink_PC;

// The application hears of received streams starting and ending. Called on a hub library thread while the
// manager holds its listener mutex: copy the pointer, hand it on and return; never call back into the manager.
class IMediaSinkListener
{
public:
    virtual ~IMediaSinkListener() = default;
    virtual void onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink) = 0;
    virtual void onMediaSinkRemoved(std::shared_ptr<MediaSink_PC> sink) = 0;
};
