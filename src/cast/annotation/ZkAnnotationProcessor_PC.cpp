#include "cast/annotation/ZkAnnotationProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"

void ZkAnnotationProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool ZkAnnotationProcessor_PC::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
