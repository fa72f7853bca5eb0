#include "cast/service/MiracastProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"

void MiracastProcessor_PC::setName(std::string name)
{
    // The configuration address has two r's; the stop address below has one.
    ZkMessage message("mirracast", "config");
    message.addData("name", name);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void MiracastProcessor_PC::stopMirracast()
{
    ZkMessage message("miracast", "stop");
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}
