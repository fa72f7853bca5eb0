/*
 * Sends permission requests and their cancellations for one receiver, and turns that module's
 * replies into calls on the single application listener. Outgoing texts are built as a ZkMessage,
 * wrapped for the target device and handed to the bridge. Replies arrive through the bridge's
 * offer loop after init has registered this object. The object must already be owned by a
 * shared_ptr when init or release runs, because both pass shared_from_this.
 */
#include "cast/control/ZkControlProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

void ZkControlProcessor::init()
{
    // The module argument is not stored by the bridge, so this object's place in the offer order
    // depends only on when init runs.
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkControlProcessor::release()
{
    // onMessage holds messageLock_ for a whole dispatch and this call locks the same non-recursive
    // mutex, which is why release must not run from inside onZkTMessage.
    DiZazaDuviriCore::getInstance()->unRegisterMessageListener(shared_from_this());
    listener_.reset();
}

void ZkControlProcessor::setControlListener(std::shared_ptr<IZkControlProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void ZkControlProcessor::removeControlListener()
{
    listener_.reset();
}

void ZkControlProcessor::requestPermission(std::string connId, std::string name, std::string deviceId)
{
    send("request", connId, name, deviceId);
}

void ZkControlProcessor::cancelRequestModeratorPermission(std::string connId, std::string name, std::string deviceId)
{
    send("cancelRequest", connId, name, deviceId);
}

void ZkControlProcessor::send(
    const char* action, const std::string& connId, const std::string& name, const std::string& deviceId)
{
    ZkMessage message(kModule, action);
    message.addData("connId", connId);
    message.addData("name", name);
    message.addData("deviceId", deviceId);
    // deviceId is sent both as a data field and as the wrap target; if either message fails to
    // serialise, the wrapped text is empty and sendMessage drops it.
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, message));
}

bool ZkControlProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    // Returning false lets the bridge offer the text to the next registered listener.
    if (!isModule(address, kModule)) {
        return false;
    }
    // The listener is read once, so the same one is used for the whole dispatch even if it is
    // swapped meanwhile.
    auto listener = listener_.get();
    if (!listener) {
        // A text for this module is consumed even when no listener is set, so later listeners
        // never see it.
        return true;
    }
    if (action == "onResponse") {
        std::string result;
        int mode = 0;
        // A reply that lacks either field, or has another type such as a fractional mode, is
        // dropped but still counts as handled.
        if (ZkData::get(data, "result", result) && ZkData::get(data, "mode", mode)) {
            listener->onResponse(result, mode);
        }
    } else if (action == "onStatusChanged") {
        int status = 0;
        if (ZkData::get(data, "status", status)) {
            listener->onStatusChanged(status);
        }
    }
    return true;
}
