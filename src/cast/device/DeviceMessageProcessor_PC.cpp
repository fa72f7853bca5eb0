#include "cast/device/DeviceMessageProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"

void DeviceMessageProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

bool DeviceMessageProcessor_PC::onZkTMessage(const std::string& address, const std::string&, const rapidjson::Value&, const std::string&)
{
    return address == kModule;
}
