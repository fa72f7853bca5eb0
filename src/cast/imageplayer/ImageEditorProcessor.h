#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "imageplayer" module: takes its own messages; their decoding comes with the feature.
class ImageEditorProcessor : public ZkTMessageListener, public std::enable_shared_from_this<ImageEditorProcessor> {
public:
    static constexpr const char* kModule = "imageplayer";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
