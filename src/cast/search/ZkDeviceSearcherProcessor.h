#pragma once

#include <memory>

#include "cast/core/ZkTMessageListener.h"

// Speaks the "mdns" module for one searcher.
class ZkDeviceSearcherProcessor : public ZkTMessageListener,
                                  public std::enable_shared_from_this<ZkDeviceSearcherProcessor> {
public:
    static constexpr const char* kModule = "mdns";

    void init();
    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
                      const std::string& raw) override;
};
