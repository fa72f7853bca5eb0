/*
 * Keeps the table of receivers that the device processor reports, and relays every change and
 * query result to the application's listeners. init creates the processor and registers it with
 * the bridge, and only then makes this manager its listener, so the manager must already be owned
 * by a shared_ptr. The table changes under devicesLock_, and listeners are notified only after
 * that lock is released. The three request methods forward to the processor, and each does nothing
 * once release has dropped it.
 */
#include "cast/device/DeviceManager.h"

#include "cast/device/DeviceMessageProcessor_PC.h"

DeviceManager::~DeviceManager()
{
    release();
}

void DeviceManager::init()
{
    processor_ = std::make_shared<DeviceMessageProcessor_PC>();
    processor_->init();
    // shared_from_this throws std::bad_weak_ptr when this manager is not owned by a shared_ptr.
    processor_->setDeviceProcessorListener(shared_from_this());
}

void DeviceManager::addDeviceListener(std::shared_ptr<IDeviceListener> listener)
{
    listeners_.add(std::move(listener));
}

void DeviceManager::getdescription(std::string deviceId)
{
    if (processor_) {
        processor_->getDeviceDescription(deviceId);
    }
}

void DeviceManager::checkSSID(std::string ssid, std::string deviceId)
{
    if (processor_) {
        processor_->checkSSID(ssid, deviceId);
    }
}

void DeviceManager::initCrashPad(std::string runningPath)
{
    if (processor_) {
        processor_->initCrashPad(runningPath);
    }
}

Device DeviceManager::getDeviceById(const std::string& deviceId)
{
    std::lock_guard<std::mutex> guard(devicesLock_);
    auto found = devices_.find(deviceId);
    return found == devices_.end() ? Device() : found->second;
}

void DeviceManager::addDevice(const Device& device)
{
    {
        std::lock_guard<std::mutex> guard(devicesLock_);
        // A second add with the same id replaces the stored record, and the listeners are told
        // again.
        devices_[device.deviceId] = device;
    }
    notifyDeviceAdded(device);
}

void DeviceManager::removeDevice(const std::string& deviceId)
{
    Device removed;
    {
        std::lock_guard<std::mutex> guard(devicesLock_);
        auto found = devices_.find(deviceId);
        if (found != devices_.end()) {
            removed = found->second;
            devices_.erase(found);
        }
    }
    // For an unknown id, removed stays default-constructed with an empty deviceId, so no removal
    // is announced.
    if (!removed.deviceId.empty()) {
        notifyDeviceRemoved(removed);
    }
}

void DeviceManager::notifyDeviceAdded(const Device& device)
{
    listeners_.forEach([&](IDeviceListener& listener) { listener.onDeviceAdded(device); });
}

void DeviceManager::notifyDeviceRemoved(const Device& device)
{
    listeners_.forEach([&](IDeviceListener& listener) { listener.onDeviceRemoved(device); });
}

void DeviceManager::release()
{
    processor_.reset();
    {
        std::lock_guard<std::mutex> guard(devicesLock_);
        devices_.clear();
    }
    listeners_.clear();
}

void DeviceManager::onDeviceAdded(const Device& device)
{
    addDevice(device);
}

void DeviceManager::onDeviceRemoved(const std::string& deviceId)
{
    removeDevice(deviceId);
}

void DeviceManager::onGetDescription(std::string name, std::string ip, int port, std::string sn)
{
    listeners_.forEach([&](IDeviceListener& listener) { listener.onGetDescription(name, ip, port, sn); });
}

void DeviceManager::onNeedCheckSSID(std::string name, std::string deviceId)
{
    listeners_.forEach([&](IDeviceListener& listener) { listener.onNeedCheckSSID(name, deviceId); });
}
