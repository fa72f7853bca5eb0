#pragma once

#include "cast/device/IDeviceListener.h"

#include <QObject>
#include <string>

// A connected receiver's description and its demand for a session ID, as queued signals.
class DeviceListener : public QObject, public IDeviceListener
{
    Q_OBJECT
public:
    DeviceListener();

    void onDeviceAdded(Device device) override;
    void onDeviceRemoved(Device device) override;
    void onGetDescription(std::string deviceName, std::string ip, int port, std::string sn) override;
    void onNeedCheckSSID(std::string name, std::string id) override;

signals:
    void signDeviceInfo(std::string deviceName, std::string ip, int port, std::string sn);
    void signOnNeedClientSSID(std::string name, std::string id);
};
