/*
 * Builds an outgoing JSON message of the form {"address","action","data":{...}}, adds values to
 * its data object through typed converters, and writes it out as text. A non-finite float marks
 * the whole message invalid, and toString then returns an empty string. wrapForDevice serialises
 * an inner message and carries that text as a string field inside a "device"/"sendmessage"
 * envelope.
 */
#include "cast/core/ZkMessage.h"

#include <QDebug>
#include <cmath>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {
constexpr const char* kAddress = "address";
constexpr const char* kAction = "action";
constexpr const char* kData = "data";

rapidjson::Value textValue(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    // A text ends at its first NUL character.
    return rapidjson::Value(text.c_str(), allocator);
}
} // namespace

ZkMessage::ZkMessage(const std::string& address, const std::string& action)
{
    auto& alloc = document_.GetAllocator();
    document_.SetObject();
    // Address and action are copied with their full length, so embedded NULs are kept, unlike
    // values added through textValue.
    document_.AddMember(
        rapidjson::Value(kAddress, alloc), rapidjson::Value(address.data(), address.size(), alloc), alloc);
    document_.AddMember(rapidjson::Value(kAction, alloc), rapidjson::Value(action.data(), action.size(), alloc), alloc);
    document_.AddMember(rapidjson::Value(kData, alloc), rapidjson::Value(rapidjson::kObjectType), alloc);
}

ZkMessage::~ZkMessage() = default;

void ZkMessage::appendData(const std::string& key, rapidjson::Value& value)
{
    auto& alloc = document_.GetAllocator();
    auto data = document_.FindMember(kData);
    // rapidjson's AddMember moves value in and leaves the caller's value null; the data member is
    // assumed to exist, which the constructor ensures.
    data->value.AddMember(
        rapidjson::Value(key.data(), static_cast<rapidjson::SizeType>(key.size()), alloc), value, alloc);
}

void ZkMessage::addObjectData(const std::string& key, const rapidjson::Value& value)
{
    auto& alloc = document_.GetAllocator();
    if (!document_.HasMember(kData)) {
        document_.AddMember(rapidjson::Value(kData, alloc), rapidjson::Value(rapidjson::kObjectType), alloc);
    }
    // The value is deep-copied into this document's allocator, because it may belong to another
    // document.
    rapidjson::Value copy(value, alloc);
    appendData(key, copy);
}

template <> rapidjson::Value ZkMessage::convertToRapidJsonValue<std::string>(const std::string& value)
{
    return textValue(value, document_.GetAllocator());
}

template <> rapidjson::Value ZkMessage::convertToRapidJsonValue<int>(const int& value)
{
    return rapidjson::Value(value);
}

template <> rapidjson::Value ZkMessage::convertToRapidJsonValue<float>(const float& value)
{
    if (!std::isfinite(value)) {
        // JSON has no form for it; the whole message is held back instead of being cut short.
        valid_ = false;
        qWarning() << "ZkMessage: a non-finite number cannot be written; the message will not be sent";
        return rapidjson::Value(rapidjson::kNullType);
    }
    return rapidjson::Value(static_cast<double>(value));
}

template <> rapidjson::Value ZkMessage::convertToRapidJsonValue<bool>(const bool& value)
{
    return rapidjson::Value(value);
}

template <> rapidjson::Value ZkMessage::convertToRapidJsonValue<std::optional<int>>(const std::optional<int>& value)
{
    // An empty optional is written as JSON null rather than being left out.
    return value ? rapidjson::Value(*value) : rapidjson::Value(rapidjson::kNullType);
}

template <> rapidjson::Value ZkMessage::convertToRapidJsonValue<ZkFileInfo>(const ZkFileInfo& value)
{
    auto& alloc = document_.GetAllocator();
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("id", textValue(value.id, alloc), alloc);
    object.AddMember("url", textValue(value.url, alloc), alloc);
    object.AddMember("name", textValue(value.name, alloc), alloc);
    return object;
}

template <>
rapidjson::Value ZkMessage::convertToRapidJsonValue<std::list<ZkFileInfo>>(const std::list<ZkFileInfo>& value)
{
    auto& alloc = document_.GetAllocator();
    rapidjson::Value array(rapidjson::kArrayType);
    for (const auto& file : value) {
        // Items keep the list's order, and each is written as an {id, url, name} object.
        array.PushBack(convertToRapidJsonValue(file), alloc);
    }
    return array;
}

std::string ZkMessage::toString() const
{
    if (!valid_) {
        return {};
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // A failed write gives an empty string rather than partial text.
    if (!document_.Accept(writer)) {
        return {};
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string ZkMessage::wrapForDevice(const std::string& deviceId, const ZkMessage& inner)
{
    const std::string innerText = inner.toString();
    // An empty inner text means it could not be serialised; the empty result is then dropped by
    // the bridge's sendMessage.
    if (innerText.empty()) {
        return {};
    }
    ZkMessage outer("device", "sendmessage");
    outer.addData("to", deviceId);
    // The inner message is carried as an escaped string, not as a nested object, so the receiver
    // must parse it a second time.
    outer.addData("message", innerText);
    return outer.toString();
}
