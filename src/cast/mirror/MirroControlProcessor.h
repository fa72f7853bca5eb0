#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "mirro" module: takes its own messages; their decoding comes with the feature.
class MirroControlProcessor : public ZkTMessageListener, public std::enable_shared_from_this<MirroControlProcessor> {
public:
    static constexpr const char* kModule = "mirro";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
