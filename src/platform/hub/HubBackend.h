#pragma once

#include <string>
#include <vector>

class HubInbound;

// The far side of the hub device: it takes what the program sends and may answer through HubInbound.
// Implementations must never deliver from inside onText/onMedia on the caller's thread.
class HubBackend
{
public:
    virtual ~HubBackend() = default;

    // Called once before any traffic; the inbound object outlives the backend's stop().
    virtual void start(HubInbound* inbound) = 0;
    // Stops and joins whatever threads the backend runs; afterwards it delivers nothing.
    virtual void stop() = 0;

    virtual void onText(const std::string& text) = 0;
    // The bytes are already a copy the backend may keep.
    virtual void onMedia(const std::string& descriptor, std::vector<char> bytes) = 0;
};
