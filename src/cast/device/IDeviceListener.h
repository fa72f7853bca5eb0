#pragma once

#include "cast/device/Device.h"

#include <string>

// The application's view of the device registry; every argument is the listener's own copy.
class IDeviceListener
{
public:
    virtual ~IDeviceListener() = default;
    virtual void onDeviceAdded(Device device) = 0;
    virtual void onDeviceRemoved(Device device) = 0;
    virtual void onGetDescription(std::string deviceName, std::string ip, int port, std::string sn) = 0;
    virtual void onNeedCheckSSID(std::string name, std::string id) = 0;
};
