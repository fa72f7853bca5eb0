#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "control_permissions" module: takes its own messages; their decoding comes with the feature.
class ZkControlProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ZkControlProcessor> {
public:
    static constexpr const char* kModule = "control_permissions";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
