/*
 * Sends a permission request to one device and turns its onResponse answer into a listener call;
 * init must run on a shared-owned instance before anything can arrive.
 */
#include "cast/localcast/ZkLocalRereProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

void ZkLocalRereProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkLocalRereProcessor::setLocalRereProcessorListener(std::shared_ptr<IZkLocalRereProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void ZkLocalRereProcessor::requestRere(const std::string& deviceId)
{
    ZkMessage message(kModule, "request");
    message.addData("deviceId", deviceId);
    // The request names the device in its data and is also wrapped for that device before it is
    // sent.
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId, message));
}

bool ZkLocalRereProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    int result = 0;
    if (action == "onResponse" && listener && ZkData::get(data, "result", result)) {
        listener->onResponse(result);
    }
    // Unlike the file and imageplayer processors, it answers true for every localcast text,
    // including unknown actions and answers that arrive without a listener or result.
    return true;
}
