#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "file" module: takes its own messages; their decoding comes with the feature.
class FileProcessor : public ZkTMessageListener, public std::enable_shared_from_this<FileProcessor> {
public:
    static constexpr const char* kModule = "file";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
