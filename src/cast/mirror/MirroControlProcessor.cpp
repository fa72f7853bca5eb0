/*
 * Builds and decodes the mirro module's messages. Outgoing requests, withdrawals and invitation
 * answers are wrapped for the target device and sent through the bridge; incoming messages
 * addressed to the module are dispatched by action to a decoder that reads the fields and calls
 * the request or response listener. A decoder returns without calling anything when its listener
 * is unset or a field read with get fails. init needs the processor to be owned by a shared_ptr,
 * since it registers shared_from_this with the bridge.
 */
#include "cast/mirror/MirroControlProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

namespace {
// Type sent with outgoing requests and withdrawals, and matched against a response's type.
constexpr const char* kScreenType = "screen";
constexpr const char* kFileType = "file";
// The only result string counted as acceptance.
constexpr const char* kAccepted = "OK";
} // namespace

MirroControlProcessor::~MirroControlProcessor()
{
    releasae();
}

void MirroControlProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void MirroControlProcessor::releasae()
{
    responseListener_.reset();
    requestListener_.reset();
}

void MirroControlProcessor::setRequestListener(std::shared_ptr<IMirroControlProcessorRequestListener> listener)
{
    requestListener_.set(std::move(listener));
}

void MirroControlProcessor::setResponseListener(std::shared_ptr<IMirroControlProcessorResponseListener> listener)
{
    responseListener_.set(std::move(listener));
}

void MirroControlProcessor::requestMirro(const std::string& deviceId, const std::string& name)
{
    ZkMessage message(kModule, "request");
    message.addData("name", name);
    message.addData("type", kScreenType);
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, message));
}

// The first argument is ignored; deviceId is both the wrapping target and a field of the body.
void MirroControlProcessor::cancelRequestModeratorPermission(std::string, std::string name, std::string deviceId)
{
    ZkMessage message(kModule, "cancelRequest");
    message.addData("name", name);
    message.addData("deviceId", deviceId);
    message.addData("type", kScreenType);
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, message));
}

void MirroControlProcessor::inviteResponse(const std::string& deviceId, bool result, const std::string& deviceName,
    const std::string& from, const std::string& reason)
{
    const auto message = inviteResponseMessage(deviceId, result, deviceName, from, reason);
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, *message));
}

std::unique_ptr<ZkMessage> MirroControlProcessor::inviteResponseMessage(const std::string& deviceId, bool result,
    const std::string& deviceName, const std::string& from, const std::string& reason)
{
    auto message = std::make_unique<ZkMessage>(kModule, "onInviteResponse");
    message->addData("deviceId", deviceId);
    message->addData("result", result);
    // Empty reason and from are left out of the body; e.g. result true, reason empty and from "x"
    // yields deviceId, result, from and deviceName.
    if (!reason.empty()) {
        message->addData("reason", reason);
    }
    if (!from.empty()) {
        message->addData("from", from);
    }
    message->addData("deviceName", deviceName);
    return message;
}

bool MirroControlProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    // False only for another module's address; every mirro message, even one with an unknown
    // action, returns true.
    if (!isModule(address, kModule)) {
        return false;
    }
    if (action == "onResponse") {
        onResponse(data);
    } else if (action == "onRequest") {
        onRequest(data);
    } else if (action == "onInviteRequest") {
        onInviteRequest(data);
    } else if (action == "onCancelRequest") {
        onCancelRequest(data);
    }
    return true;
}

void MirroControlProcessor::onResponse(const rapidjson::Value& data)
{
    std::string result;
    std::string type;
    // result is read with get and type with opt; an empty type or "screen" counts as a mirror
    // answer, "file" as a share answer, and any other type reaches no listener.
    if (!ZkData::get(data, "result", result) || !ZkData::opt(data, "type", type)) {
        return;
    }
    auto listener = responseListener_.get();
    if (!listener) {
        return;
    }
    // The comparison is exact: "OK" gives true, while "ok" gives false.
    const bool ok = result == kAccepted;
    if (type.empty() || type == kScreenType) {
        listener->onResponseMirro(ok);
    } else if (type == kFileType) {
        listener->onResponseShareItems(ok);
    }
}

void MirroControlProcessor::onRequest(const rapidjson::Value& data)
{
    auto listener = requestListener_.get();
    if (!listener) {
        return;
    }
    std::string connId;
    std::string deviceName;
    std::string deviceId;
    // connId is read with opt and the other two with get; the listener is called only when all
    // three reads succeed.
    if (ZkData::opt(data, "connId", connId) && ZkData::get(data, "deviceName", deviceName)
        && ZkData::get(data, "deviceId", deviceId)) {
        listener->onRequest(deviceName, deviceId, connId);
    }
}

void MirroControlProcessor::onInviteRequest(const rapidjson::Value& data)
{
    auto listener = requestListener_.get();
    if (!listener) {
        return;
    }
    std::string connId;
    std::string from;
    std::string name;
    std::string deviceId;
    // connId and from are read with opt, name and deviceId with get; name goes to the listener in
    // the device-name position.
    if (ZkData::opt(data, "connId", connId) && ZkData::opt(data, "from", from) && ZkData::get(data, "name", name)
        && ZkData::get(data, "deviceId", deviceId)) {
        listener->onInviteRequest(name, deviceId, connId, from);
    }
}

void MirroControlProcessor::onCancelRequest(const rapidjson::Value& data)
{
    auto listener = requestListener_.get();
    if (!listener) {
        return;
    }
    std::string name;
    std::string deviceId;
    // Both fields are read with get, so either one failing drops the withdrawal.
    if (ZkData::get(data, "name", name) && ZkData::get(data, "deviceId", deviceId)) {
        listener->onCancelRequest(name, deviceId);
    }
}
