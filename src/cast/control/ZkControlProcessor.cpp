#include "cast/control/ZkControlProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void ZkControlProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ZkControlProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
