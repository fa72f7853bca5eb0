#pragma once

#include <string>

// The application's media renderer, driven by the hub library's renderer-control actions. Called on a hub
// library thread while the DLNA manager holds its listener mutex.
class DLNAListener
{
public:
    virtual ~DLNAListener() = default;
    virtual void onSetAVTransportURI(const std::string& uri, const std::string& contentFormat) = 0;
    virtual void onPlay() = 0;
    virtual void onPause() = 0;
    virtual void onReserved() = 0;
    virtual void onStop() = 0;
    // The seek target as the controller wrote it, unparsed.
    virtual void onSeek(const std::string& target) = 0;
};
