#include "cast/mediasink/MediaSinkProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"

void MediaSinkProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool MediaSinkProcessor_PC::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
