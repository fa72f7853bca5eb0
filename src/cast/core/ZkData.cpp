#include "cast/core/ZkData.h"

#include <cmath>
#include <limits>

namespace {
// Converts through a C string, so a text is cut at its first NUL.
bool read(const rapidjson::Value& value, std::string& out)
{
    if (!value.IsString()) {
        return false;
    }
    out = std::string(value.GetString());
    return true;
}

bool read(const rapidjson::Value& value, int& out)
{
    // rapidjson's IsInt is true only for integers that fit in 32 bits and were written without a
    // fraction: 3 passes, while 3.0 and 3000000000 fail.
    if (!value.IsInt()) {
        return false;
    }
    out = value.GetInt();
    return true;
}

bool read(const rapidjson::Value& value, bool& out)
{
    if (!value.IsBool()) {
        return false;
    }
    out = value.GetBool();
    return true;
}

bool read(const rapidjson::Value& value, double& out)
{
    // Any JSON number is accepted, integer or not.
    if (!value.IsNumber()) {
        return false;
    }
    out = value.GetDouble();
    return true;
}

bool read(const rapidjson::Value& value, float& out)
{
    // A float is read as a double and then narrowed, so 0.1 becomes the nearest float.
    double wide = 0;
    if (!read(value, wide)) {
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

template <typename T> bool getMember(const rapidjson::Value& data, const char* key, T& out)
{
    const rapidjson::Value* member = ZkData::find(data, key);
    // A missing key and a key of the wrong type both give false, and out is left unchanged.
    return member != nullptr && read(*member, out);
}

template <typename T> bool optMember(const rapidjson::Value& data, const char* key, T& out)
{
    const rapidjson::Value* member = ZkData::find(data, key);
    // An absent key gives true with out untouched, so the caller's default stands; a present key
    // of the wrong type still gives false, for example {"mode":"x"} read as an int.
    return member == nullptr || read(*member, out);
}
} // namespace

const rapidjson::Value* ZkData::find(const rapidjson::Value& data, const char* key)
{
    // When data is not an object, every key counts as missing.
    if (!data.IsObject()) {
        return nullptr;
    }
    auto member = data.FindMember(key);
    return member == data.MemberEnd() ? nullptr : &member->value;
}

bool ZkData::has(const rapidjson::Value& data, const char* key)
{
    return find(data, key) != nullptr;
}

bool ZkData::get(const rapidjson::Value& data, const char* key, std::string& out)
{
    return getMember(data, key, out);
}
bool ZkData::get(const rapidjson::Value& data, const char* key, int& out)
{
    return getMember(data, key, out);
}
bool ZkData::get(const rapidjson::Value& data, const char* key, bool& out)
{
    return getMember(data, key, out);
}
bool ZkData::get(const rapidjson::Value& data, const char* key, float& out)
{
    return getMember(data, key, out);
}
bool ZkData::get(const rapidjson::Value& data, const char* key, double& out)
{
    return getMember(data, key, out);
}

bool ZkData::opt(const rapidjson::Value& data, const char* key, std::string& out)
{
    return optMember(data, key, out);
}
bool ZkData::opt(const rapidjson::Value& data, const char* key, int& out)
{
    return optMember(data, key, out);
}
bool ZkData::opt(const rapidjson::Value& data, const char* key, bool& out)
{
    return optMember(data, key, out);
}
bool ZkData::opt(const rapidjson::Value& data, const char* key, float& out)
{
    return optMember(data, key, out);
}
bool ZkData::opt(const rapidjson::Value& data, const char* key, double& out)
{
    return optMember(data, key, out);
}
