#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "mediasink" module: takes its own messages; their decoding comes with the feature.
class MediaSinkProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<MediaSinkProcessor_PC> {
public:
    static constexpr const char* kModule = "mediasink";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
