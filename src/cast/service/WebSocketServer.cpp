/*
 * Holds a WebSocketServerProcessor_PC from init until release or destruction; setPort forwards the
 * port only while the processor exists.
 */
#include "cast/service/WebSocketServer.h"

#include "cast/service/WebSocketServerProcessor_PC.h"

WebSocketServer::~WebSocketServer()
{
    release();
}

void WebSocketServer::init()
{
    processor_ = std::make_shared<WebSocketServerProcessor_PC>();
    processor_->init();
}

void WebSocketServer::setPort(int port)
{
    if (processor_) {
        processor_->setPort(port);
    }
}

void WebSocketServer::release()
{
    processor_.reset();
}
