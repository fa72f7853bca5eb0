#pragma once

#include "cast/core/ZkFileInfo.h"

#include <list>
#include <optional>
#include <rapidjson/document.h>
#include <string>

// One hub message: {"address":…,"action":…,"data":{…}}, members written in the order they were added.
class ZkMessage
{
public:
    ZkMessage(const std::string& address, const std::string& action);
    ~ZkMessage();
    ZkMessage(const ZkMessage&) = delete;
    ZkMessage& operator=(const ZkMessage&) = delete;

    // Value types: std::string, int, float, bool, std::optional<int>, std::list<ZkFileInfo>, ZkFileInfo.
    template <typename T> void addData(const std::string& key, const T& value)
    {
        rapidjson::Value converted = convertToRapidJsonValue(value);
        appendData(key, converted);
    }
    void addData(const std::string& key, const char* value) { addData(key, std::string(value)); }

    void addObjectData(const std::string& key, const rapidjson::Value& value);

    template <typename T> rapidjson::Value convertToRapidJsonValue(const T& value);

    // Compact JSON text; empty when the message holds a value JSON cannot express (it must not be sent).
    std::string toString() const;
    bool isValid() const { return valid_; }

    // The device-addressed wrapper: {"address":"device","action":"sendmessage","data":{"to":…,"message":…}}.
    // The result is empty when the inner message is not valid.
    static std::string wrapForDevice(const std::string& deviceId, const ZkMessage& inner);

    rapidjson::Document::AllocatorType& allocator() { return document_.GetAllocator(); }

private:
    void appendData(const std::string& key, rapidjson::Value& value);

    rapidjson::Document document_;
    bool valid_ = true;
};
