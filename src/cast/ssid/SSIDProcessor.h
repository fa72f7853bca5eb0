#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "ssid_gen" module: takes its own messages; their decoding comes with the feature.
class SSIDProcessor : public ZkTMessageListener, public std::enable_shared_from_this<SSIDProcessor> {
public:
    static constexpr const char* kModule = "ssid_gen";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
