#pragma once

#include <rapidjson/document.h>
#include <string>

// Small JSON helpers for the simulated hub, which cannot use the casting layer's envelope classes.
class SimJson
{
public:
    // Parses an object; false (and the document left unusable) for anything else.
    static bool parseObject(const std::string& text, rapidjson::Document& document);
    // An envelope: an object with string "address" and "action" and a member "data".
    static bool parseEnvelope(
        const std::string& text, rapidjson::Document& document, std::string& address, std::string& action);
    static std::string write(const rapidjson::Value& value);
    // "data" of a parsed envelope, or a shared empty object when it is not an object.
    static const rapidjson::Value& data(const rapidjson::Value& envelope);

    static bool getString(const rapidjson::Value& object, const char* key, std::string& out);
    static bool getInt(const rapidjson::Value& object, const char* key, int& out);
    static std::string stringOr(const rapidjson::Value& object, const char* key, const std::string& fallback);
};
