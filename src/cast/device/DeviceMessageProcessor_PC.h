#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/device/IDeviceProcessorListener.h"

#include <memory>
#include <mutex>
#include <string>

// Speaks the "device" module: receivers appearing and leaving, descriptions, session-code demands.
class DeviceMessageProcessor_PC : public ZkTMessageListener,
                                  public std::enable_shared_from_this<DeviceMessageProcessor_PC>
{
public:
    static constexpr const char* kModule = "device";

    void init();
    // Releases the listener and leaves the bridge; must run while the processor is still owned.
    void release();
    void setDeviceProcessorListener(std::shared_ptr<IDeviceProcessorListener> listener);

    void getDeviceDescription(std::string deviceId);
    void checkSSID(std::string ssid, std::string deviceId);
    void initCrashPad(std::string runningPath);

    // True only for an "add" or "remove" that has its required keys; every other "device" text goes on.
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    bool onAdd(const rapidjson::Value& data);
    bool onRemove(const rapidjson::Value& data);
    void onDescription(const rapidjson::Value& data);
    void onNeedCheck(const rapidjson::Value& data);

    ZkSharedSlot<IDeviceProcessorListener> listener_;
    // Serialises "add", "remove" and listener changes, so the registry sees them one at a time.
    std::mutex lock_;
};
