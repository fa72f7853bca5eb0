/*
 * Sends a "zktserver" "config" message with the port as data through the core bridge.
 */
#include "cast/service/WebSocketServerProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"

void WebSocketServerProcessor_PC::setPort(int port)
{
    ZkMessage message("zktserver", "config");
    message.addData("port", port);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}
