#include "cast/ssid/SSIDProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void SSIDProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool SSIDProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
