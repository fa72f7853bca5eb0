/*
 * Builds a receiver record by copying the four reported fields unchanged.
 */
#include "cast/device/Device.h"

Device::Device(const std::string& deviceId, int type, const std::string& name, const std::string& platform)
    : deviceId(deviceId)
    , type(type)
    , name(name)
    , platform(platform)
{
}
