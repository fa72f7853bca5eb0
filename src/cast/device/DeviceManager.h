#pragma once

#include "cast/core/ZkListenerList.h"
#include "cast/device/Device.h"
#include "cast/device/IDeviceListener.h"
#include "cast/device/IDeviceProcessorListener.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class DeviceMessageProcessor_PC;

// The registry of receivers the hub library reports as present, keyed by device id.
class DeviceManager : public IDeviceProcessorListener, public std::enable_shared_from_this<DeviceManager>
{
public:
    ~DeviceManager();

    void init();
    void addDeviceListener(std::shared_ptr<IDeviceListener> listener);

    void getdescription(std::string deviceId);
    void checkSSID(std::string ssid, std::string deviceId);
    void initCrashPad(std::string runningPath);

    // A copy of the stored record, or a default one when the id is not held.
    Device getDeviceById(const std::string& deviceId);

    void addDevice(const Device& device);
    void removeDevice(const std::string& deviceId);
    void notifyDeviceAdded(const Device& device);
    void notifyDeviceRemoved(const Device& device);

    void release() override;
    void onDeviceAdded(const Device& device) override;
    void onDeviceRemoved(const std::string& deviceId) override;
    void onGetDescription(std::string name, std::string ip, int port, std::string sn) override;
    void onNeedCheckSSID(std::string name, std::string deviceId) override;

private:
    std::map<std::string, Device> devices_;
    ZkListenerList<IDeviceListener> listeners_;
    std::shared_ptr<DeviceMessageProcessor_PC> processor_;
    // Never held together with the listener list's lock: the table changes first, then listeners hear of it.
    std::mutex devicesLock_;
};
