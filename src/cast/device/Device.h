#pragma once

#include <string>

// A receiver known to the casting layer, as the hub library reports it.
class Device
{
public:
    Device() = default;
    Device(const std::string& deviceId, int type, const std::string& name, const std::string& platform);

    std::string getDeviceId() const { return deviceId; }

    // Key of the registry and the "to" of every message addressed to this receiver.
    std::string deviceId;
    // Receiver kind as reported; passed on, never interpreted here.
    int type = 0;
    std::string name;
    std::string platform;
};
