/*
 * Forwards a receiver's description and its session-ID demand unchanged as Qt signals; added and
 * removed devices emit nothing.
 */
#include "shell/adaptors/DeviceListener.h"

DeviceListener::DeviceListener()
    : QObject(nullptr)
{
    // Lets the std::string signals cross queued connections.
    qRegisterMetaType<std::string>("std::string");
}

void DeviceListener::onDeviceAdded(Device) { }

void DeviceListener::onDeviceRemoved(Device) { }

void DeviceListener::onGetDescription(std::string deviceName, std::string ip, int port, std::string sn)
{
    emit signDeviceInfo(deviceName, ip, port, sn);
}

void DeviceListener::onNeedCheckSSID(std::string name, std::string id)
{
    emit signOnNeedClientSSID(name, id);
}
