/*
 * Translates between the bridge's "device" module and the registry. Outgoing requests are built as
 * ZkMessage objects and sent as text. Incoming texts are dispatched by action to decoders, which
 * read their keys with ZkData and report to the listener held in the shared slot. init registers
 * shared_from_this, so the processor must be owned by a shared_ptr. Only an "add" or "remove" with
 * its required keys is claimed; descriptions and session-code demands are reported but left for
 * other listeners.
 */
#include "cast/device/DeviceMessageProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

void DeviceMessageProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void DeviceMessageProcessor_PC::release()
{
    // Keeps this processor alive until the unregistration below, even if the listener's release
    // drops its last other owner.
    auto self = shared_from_this();
    std::shared_ptr<IDeviceProcessorListener> listener;
    {
        std::lock_guard<std::mutex> guard(lock_);
        listener = listener_.get();
        listener_.reset();
    }
    // This call comes after lock_ is released, so the listener's release does not run while this
    // processor's mutex is held.
    if (listener) {
        listener->release();
    }
    DiZazaDuviriCore::getInstance()->unRegisterMessageListener(self);
}

void DeviceMessageProcessor_PC::setDeviceProcessorListener(std::shared_ptr<IDeviceProcessorListener> listener)
{
    std::lock_guard<std::mutex> guard(lock_);
    listener_.set(std::move(listener));
}

void DeviceMessageProcessor_PC::getDeviceDescription(std::string deviceId)
{
    ZkMessage message(kModule, "getdescription");
    // Only this request is wrapped for a single receiver by id; the other two go out as plain
    // module messages, with any device id placed inside data.
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, message));
}

void DeviceMessageProcessor_PC::checkSSID(std::string ssid, std::string deviceId)
{
    ZkMessage message(kModule, "checkSSID");
    message.addData("SSID", ssid);
    message.addData("deviceId", deviceId);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void DeviceMessageProcessor_PC::initCrashPad(std::string runningPath)
{
    ZkMessage message(kModule, "initCrashPad");
    message.addData("runningPath", runningPath);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

bool DeviceMessageProcessor_PC::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    if (action == "add") {
        return onAdd(data);
    }
    if (action == "remove") {
        return onRemove(data);
    }
    if (action == "ongetdescription") {
        onDescription(data);
    } else if (action == "onNeedCheckSSID") {
        onNeedCheck(data);
    }
    // Description and session-code reports return false, so the bridge may still offer the same
    // text to later listeners.
    return false;
}

bool DeviceMessageProcessor_PC::onAdd(const rapidjson::Value& data)
{
    // Presence decides whether the text is taken; a key of the wrong type only makes it ignored.
    if (!ZkData::has(data, "deviceId") || !ZkData::has(data, "type")) {
        return false;
    }
    Device device;
    if (!ZkData::get(data, "deviceId", device.deviceId) || !ZkData::get(data, "type", device.type)
        || !ZkData::opt(data, "name", device.name) || !ZkData::opt(data, "platform", device.platform)) {
        // The required keys are present but a value failed to read, so the text is claimed and no
        // device is reported; for example, a string "type" ends here.
        return true;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (auto listener = listener_.get()) {
        listener->onDeviceAdded(device);
    }
    return true;
}

bool DeviceMessageProcessor_PC::onRemove(const rapidjson::Value& data)
{
    if (!ZkData::has(data, "deviceId")) {
        return false;
    }
    std::string deviceId;
    if (!ZkData::get(data, "deviceId", deviceId)) {
        return true;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (auto listener = listener_.get()) {
        listener->onDeviceRemoved(deviceId);
    }
    return true;
}

void DeviceMessageProcessor_PC::onDescription(const rapidjson::Value& data)
{
    // Unlike add and remove, these two reports read the slot without taking lock_.
    auto listener = listener_.get();
    if (!listener) {
        return;
    }
    std::string name;
    std::string ip;
    int port = 0;
    std::string sn;
    if (!ZkData::get(data, "name", name) || !ZkData::get(data, "ip", ip) || !ZkData::get(data, "port", port)
        || !ZkData::opt(data, "sn", sn)) {
        return;
    }
    listener->onGetDescription(name, ip, port, sn);
}

void DeviceMessageProcessor_PC::onNeedCheck(const rapidjson::Value& data)
{
    auto listener = listener_.get();
    if (!listener) {
        return;
    }
    std::string deviceId;
    std::string name;
    if (!ZkData::get(data, "deviceId", deviceId) || !ZkData::opt(data, "name", name)) {
        return;
    }
    listener->onNeedCheckSSID(name, deviceId);
}
