#pragma once

#include <rapidjson/document.h>
#include <string>

// A received-video listener of the core bridge: the three I420 planes are valid only during the call.
class ZkTVideoMessageListener
{
public:
    virtual ~ZkTVideoMessageListener() = default;
    virtual bool onZkTVideoMessage(
        const std::string& address, const std::string& action, const rapidjson::Value& data, char* y, char* u, char* v)
        = 0;
};
