/*
 * Declares the calls through which the device processor hands decoded presence changes,
 * descriptions and session-code demands to the registry, and asks the registry to release.
 */
#pragma once

#include "cast/device/Device.h"

#include <string>

// What the "device" processor decodes, reported to the registry.
class IDeviceProcessorListener
{
public:
    virtual void release() = 0;
    virtual void onDeviceAdded(const Device& device) = 0;
    virtual void onDeviceRemoved(const std::string& deviceId) = 0;
    virtual void onGetDescription(std::string name, std::string ip, int port, std::string sn) = 0;
    virtual void onNeedCheckSSID(std::string name, std::string deviceId) = 0;

protected:
    ~IDeviceProcessorListener() = default;
};
