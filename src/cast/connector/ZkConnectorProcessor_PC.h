#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "zktclient" module: takes its own messages; their decoding comes with the feature.
class ZkConnectorProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<ZkConnectorProcessor_PC> {
public:
    static constexpr const char* kModule = "zktclient";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
