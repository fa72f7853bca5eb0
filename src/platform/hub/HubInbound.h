#pragma once

#include <string>
#include <vector>

// What a hub backend may hand back to the program. Every call only queues: delivery happens later on the
// device's own channel threads, never on the caller's thread.
class HubInbound
{
public:
    virtual ~HubInbound() = default;

    virtual void deliverText(std::string text) = 0;
    virtual void deliverVideo(std::string header, std::vector<char> y, std::vector<char> u, std::vector<char> v) = 0;
    virtual void deliverAudio(std::string header, std::vector<char> bytes) = 0;

    // True once every queued item has been handed to the program's handlers (or the time ran out: false).
    virtual bool waitDelivered(int timeoutMs) = 0;
};
