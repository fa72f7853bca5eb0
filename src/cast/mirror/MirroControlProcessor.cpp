#include "cast/mirror/MirroControlProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void MirroControlProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool MirroControlProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
