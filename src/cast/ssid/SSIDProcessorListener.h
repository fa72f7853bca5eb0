#pragma once

#include <string>

// The decoded address, reported by the "ssid_gen" processor to its manager.
class SSIDProcessorListener
{
public:
    virtual void onDecode(const std::string& ip) = 0;
    virtual void release() = 0;

protected:
    ~SSIDProcessorListener() = default;
};
