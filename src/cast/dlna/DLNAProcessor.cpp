#include "cast/dlna/DLNAProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void DLNAProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool DLNAProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
