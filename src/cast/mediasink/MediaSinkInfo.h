#pragma once

#include "cast/device/Device.h"

#include <string>

// The description of one received stream, copied whole wherever it goes.
class MediaSinkInfo
{
public:
    std::string getId() const { return sinkId; }
    // "screen" or empty for a receiver's screen, "camera" for a camera.
    std::string getType() const { return vtype; }

    std::string sinkId;
    Device device;
    // Carried for the hub library's layout; nothing sets or reads it.
    int reserved = 0;
    std::string vtype;
    std::string extraData;
};
