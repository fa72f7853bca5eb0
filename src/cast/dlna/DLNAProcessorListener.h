#pragma once

#include <string>

// Media-renderer control actions, as the "DLNA" processor decodes them.
class DLNAProcessorListener
{
public:
    virtual void onSetAVTransportURI(std::string uri, std::string contentFormat) = 0;
    virtual void onPlay() = 0;
    virtual void onPause() = 0;
    // Never called; keeps its place beside the others.
    virtual void onReserved() = 0;
    virtual void onStop() = 0;
    virtual void onSeek(std::string target) = 0;

protected:
    ~DLNAProcessorListener() = default;
};
