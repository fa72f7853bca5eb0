#pragma once

#include "cast/control/IZkControlProcessorListener.h"
#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"

#include <memory>
#include <string>

// Speaks the "control_permissions" module: asking a receiver for the moderator permission and its answers.
class ZkControlProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ZkControlProcessor>
{
public:
    static constexpr const char* kModule = "control_permissions";

    void init();
    // Leaves the bridge, then drops the listener; never call it from inside a dispatch.
    void release();
    void setControlListener(std::shared_ptr<IZkControlProcessorListener> listener);
    void removeControlListener();

    void requestPermission(std::string connId, std::string name, std::string deviceId);
    void cancelRequestModeratorPermission(std::string connId, std::string name, std::string deviceId);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    void send(const char* action, const std::string& connId, const std::string& name, const std::string& deviceId);

    ZkSharedSlot<IZkControlProcessorListener> listener_;
};
