#pragma once

// Send-only: tells the hub library's WebSocket service which port to listen on.
class WebSocketServerProcessor_PC
{
public:
    void init() { }
    void release() { }
    void setPort(int port);
};
