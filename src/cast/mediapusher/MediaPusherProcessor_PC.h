#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "mediapusher" module: takes its own messages; their decoding comes with the feature.
class MediaPusherProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<MediaPusherProcessor_PC> {
public:
    static constexpr const char* kModule = "mediapusher";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
