#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "mirrorControl" module: takes its own messages; their decoding comes with the feature.
class ZkAnnotationProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<ZkAnnotationProcessor_PC> {
public:
    static constexpr const char* kModule = "mirrorControl";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
