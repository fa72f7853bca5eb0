#pragma once

#include <rapidjson/document.h>
#include <string>
#include <string_view>

// A text-message listener of the core bridge; returns true when it has taken the message.
class ZkTMessageListener
{
public:
    virtual ~ZkTMessageListener() = default;
    virtual bool onZkTMessage(
        const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string& raw)
        = 0;

protected:
    // Every text is offered to every listener in turn: the lengths differ for almost every other module, so
    // the test rarely reads a character, and no length of the module name is counted at each offer.
    static bool isModule(const std::string& address, std::string_view module) { return address == module; }
};
