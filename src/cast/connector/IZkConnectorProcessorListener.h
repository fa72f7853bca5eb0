#pragma once

#include <string>

// What the "zktclient" processor decodes, reported to the connector manager by connector id.
class IZkConnectorProcessorListener
{
public:
    virtual void onConnected(std::string id) = 0;
    virtual void onDisconnect(std::string id) = 0;
    virtual void onConnectFailed(std::string id) = 0;
    virtual void onCreateSuccess(std::string id, std::string deviceId) = 0;
    virtual void release() = 0;

protected:
    ~IZkConnectorProcessorListener() = default;
};
