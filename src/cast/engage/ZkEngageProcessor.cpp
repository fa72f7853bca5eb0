/*
 * Handles the "remoteshare" module. Registered with the bridge in init, it passes the roomId of an
 * "onShareRoom" text to the listener in its shared slot.
 */
#include "cast/engage/ZkEngageProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"

void ZkEngageProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkEngageProcessor::release()
{
    DiZazaDuviriCore::getInstance()->unRegisterMessageListener(shared_from_this());
    listener_.reset();
}

void ZkEngageProcessor::setZkEngageListener(std::shared_ptr<ZkEngageProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

bool ZkEngageProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    std::string roomId;
    if (action == "onShareRoom" && listener && ZkData::get(data, "roomId", roomId)) {
        listener->onShareRoom(roomId);
    }
    // Every "remoteshare" text is claimed, even one with another action, no listener or an
    // unreadable roomId.
    return true;
}
