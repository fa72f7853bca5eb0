#pragma once

#include <rapidjson/document.h>
#include <string>

// A text-message listener of the core bridge; returns true when it has taken the message.
class ZkTMessageListener
{
public:
    virtual ~ZkTMessageListener() = default;
    virtual bool onZkTMessage(
        const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string& raw)
        = 0;
};
