#pragma once

#include <rapidjson/document.h>
#include <string>

// Reading the "data" object of an incoming message. A required key that is missing or of another type
// makes the message ignored; an optional key keeps the caller's default when absent but fails when present
// with another type. Integers are JSON numbers written without fraction that fit in 32 bits; texts end at
// their first NUL. When "data" is not an object, every key counts as missing.
class ZkData
{
public:
    static bool get(const rapidjson::Value& data, const char* key, std::string& out);
    static bool get(const rapidjson::Value& data, const char* key, int& out);
    static bool get(const rapidjson::Value& data, const char* key, bool& out);
    static bool get(const rapidjson::Value& data, const char* key, float& out);
    static bool get(const rapidjson::Value& data, const char* key, double& out);

    static bool opt(const rapidjson::Value& data, const char* key, std::string& out);
    static bool opt(const rapidjson::Value& data, const char* key, int& out);
    static bool opt(const rapidjson::Value& data, const char* key, bool& out);
    static bool opt(const rapidjson::Value& data, const char* key, float& out);
    static bool opt(const rapidjson::Value& data, const char* key, double& out);

    static bool has(const rapidjson::Value& data, const char* key);
    // The member itself, or null when missing.
    static const rapidjson::Value* find(const rapidjson::Value& data, const char* key);
};
