/*
 * Thin helpers over rapidjson for the hub's envelope messages. Parsing accepts only objects. The
 * getters check a member's type and report false instead of reading a wrong type. data() and
 * stringOr() give fallbacks, so callers can read optional fields without checks of their own.
 */
#include "platform/hub/sim/SimJson.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

bool SimJson::parseObject(const std::string& text, rapidjson::Document& document)
{
    // Iterative: hostile nesting in what the program sends cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    // Valid JSON whose root is an array or a scalar still fails.
    return !document.HasParseError() && document.IsObject();
}

bool SimJson::parseEnvelope(
    const std::string& text, rapidjson::Document& document, std::string& address, std::string& action)
{
    // Only the presence of "data" is checked, not its type; data() later treats a non-object as
    // empty.
    if (!parseObject(text, document) || !getString(document, "address", address)
        || !getString(document, "action", action) || !document.HasMember("data")) {
        return false;
    }
    return true;
}

std::string SimJson::write(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

const rapidjson::Value& SimJson::data(const rapidjson::Value& envelope)
{
    // A single immutable static, returned by reference, so every caller gets a reference that
    // stays valid.
    static const rapidjson::Value empty(rapidjson::kObjectType);
    if (!envelope.IsObject()) {
        return empty;
    }
    const auto member = envelope.FindMember("data");
    return member != envelope.MemberEnd() && member->value.IsObject() ? member->value : empty;
}

bool SimJson::getString(const rapidjson::Value& object, const char* key, std::string& out)
{
    if (!object.IsObject()) {
        return false;
    }
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return false;
    }
    // Assigning by length keeps any embedded NUL characters.
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool SimJson::getInt(const rapidjson::Value& object, const char* key, int& out)
{
    if (!object.IsObject()) {
        return false;
    }
    const auto member = object.FindMember(key);
    // IsInt is false for doubles such as 3.0 and for integers outside int range, so both read as
    // missing.
    if (member == object.MemberEnd() || !member->value.IsInt()) {
        return false;
    }
    out = member->value.GetInt();
    return true;
}

std::string SimJson::stringOr(const rapidjson::Value& object, const char* key, const std::string& fallback)
{
    std::string value;
    // The fallback applies only when the member is missing or not a string; an empty string is
    // returned as it is.
    return getString(object, key, value) ? value : fallback;
}
