#include "cast/localcast/ZkLocalRereProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void ZkLocalRereProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ZkLocalRereProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
