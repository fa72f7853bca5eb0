#pragma once

#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/remotecontrol/IZkOnRemoteControlProcessorListener.h"

#include <memory>

// Decodes the receiver's touches on the "touch_host" module. It logs every message offered to it, and takes
// its own only once a listener is set.
class ZkRemoteControlProcessor : public ZkTMessageListener,
                                 public std::enable_shared_from_this<ZkRemoteControlProcessor>
{
public:
    static constexpr const char* kModule = "touch_host";

    void init();
    void setOnRemoteControlListener(std::shared_ptr<IZkOnRemoteControlProcessorListener> listener);
    // Leaves the bridge, then drops the listener.
    void release();

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<IZkOnRemoteControlProcessorListener> listener_;
};
