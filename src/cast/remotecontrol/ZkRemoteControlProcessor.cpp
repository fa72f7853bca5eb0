#include "cast/remotecontrol/ZkRemoteControlProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void ZkRemoteControlProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ZkRemoteControlProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
