#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "touch_host" module: takes its own messages; their decoding comes with the feature.
class ZkRemoteControlProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ZkRemoteControlProcessor> {
public:
    static constexpr const char* kModule = "touch_host";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
