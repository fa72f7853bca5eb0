/*
 * Sends an "airplay" "config" message carrying the name through the core bridge's sendMessage.
 */
#include "cast/service/AirplayProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"

void AirplayProcessor_PC::setName(const std::string& name)
{
    ZkMessage message("airplay", "config");
    message.addData("name", name);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}
