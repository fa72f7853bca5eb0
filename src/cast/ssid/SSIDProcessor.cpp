/*
 * Registers with the bridge for "ssid_gen" messages and passes the "ip" of each "onDecode" message
 * to the listener the manager set.
 */
#include "cast/ssid/SSIDProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"

void SSIDProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void SSIDProcessor::release()
{
    // exchange takes and empties the slot in one step, so a second release finds nothing and calls
    // no listener again.
    auto listener = listener_.exchange(nullptr);
    if (listener) {
        listener->release();
    }
}

void SSIDProcessor::setSSIDProcessorListener(std::shared_ptr<SSIDProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

bool SSIDProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    std::string ip;
    // No listener, another action, or a missing or non-string ip drops the message.
    if (listener && action == "onDecode" && ZkData::get(data, "ip", ip)) {
        listener->onDecode(ip);
    }
    // Every "ssid_gen" message is claimed, even a dropped one.
    return true;
}
