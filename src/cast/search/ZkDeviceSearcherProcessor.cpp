#include "cast/search/ZkDeviceSearcherProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"

void ZkDeviceSearcherProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ZkDeviceSearcherProcessor::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&,
                                             const std::string&)
{
    return address == kModule;
}
