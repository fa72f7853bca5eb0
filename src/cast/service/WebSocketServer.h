/*
 * Declares the WebSocket wrapper, forward-declaring its processor so no processor include is
 * needed.
 */
#pragma once

#include <memory>

class WebSocketServerProcessor_PC;

class WebSocketServer
{
public:
    ~WebSocketServer();
    void init();
    void setPort(int port);
    void release();

private:
    std::shared_ptr<WebSocketServerProcessor_PC> processor_;
};
