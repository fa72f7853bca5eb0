/*
 * Turns each recorded hub text into a HubText. rapidjson pulls out address, action and data, and
 * data is rewritten as compact JSON so tests compare it exactly. A device/sendmessage text whose
 * data holds a string message is replaced by a HubText read from that message, which keeps the
 * data's to. Any other text keeps its own fields and its whole text as inner. countOf and indexOf
 * then search a parsed list by address and action.
 */
#include "support/HubTraffic.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// Minimal JSON with no spaces, so equal values always compare as equal text.
std::string compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

void read(const std::string& text, HubText& out)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // On a parse error or a non-object, out keeps what it had; a missing or non-string field also
    // stays unchanged.
    if (document.HasParseError() || !document.IsObject()) {
        return;
    }
    if (document.HasMember("address") && document["address"].IsString()) {
        out.address = document["address"].GetString();
    }
    if (document.HasMember("action") && document["action"].IsString()) {
        out.action = document["action"].GetString();
    }
    // Data of any JSON type is kept, as its compact text.
    if (document.HasMember("data")) {
        out.data = compact(document["data"]);
    }
}

} // namespace

HubText HubText::parse(const std::string& text)
{
    HubText result;
    read(text, result);
    result.inner = text;
    if (!result.is("device", "sendmessage")) {
        return result;
    }
    // The wrapper's data is parsed again from its compact text and must be an object holding a
    // string message.
    rapidjson::Document document;
    document.Parse(result.data.c_str());
    if (!document.IsObject() || !document.HasMember("message") || !document["message"].IsString()) {
        return result;
    }
    // Built fresh from the message, so the wrapper's own address, action and data are dropped:
    // data with to "x" and a message whose JSON has address "a" and action "b" gives address a,
    // action b, to x.
    HubText wrapped;
    wrapped.inner = document["message"].GetString();
    if (document.HasMember("to") && document["to"].IsString()) {
        wrapped.to = document["to"].GetString();
    }
    read(wrapped.inner, wrapped);
    return wrapped;
}

std::vector<HubText> HubText::parseAll(const std::vector<std::string>& texts)
{
    std::vector<HubText> result;
    result.reserve(texts.size());
    for (const std::string& text : texts) {
        result.push_back(parse(text));
    }
    return result;
}

size_t countOf(const std::vector<HubText>& texts, const std::string& address, const std::string& action)
{
    size_t count = 0;
    for (const HubText& text : texts) {
        count += text.is(address, action) ? 1 : 0;
    }
    return count;
}

int indexOf(const std::vector<HubText>& texts, const std::string& address, const std::string& action)
{
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].is(address, action)) {
            return int(i);
        }
    }
    // Also -1 for an empty list.
    return -1;
}
