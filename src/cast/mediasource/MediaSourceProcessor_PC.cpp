#include "cast/mediasource/MediaSourceProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"

void MediaSourceProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool MediaSourceProcessor_PC::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
