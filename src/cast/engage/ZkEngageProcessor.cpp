#include "cast/engage/ZkEngageProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void ZkEngageProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ZkEngageProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
