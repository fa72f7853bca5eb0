#pragma once

#include <memory>

class ZkConnectorClient;

// The application's view of one connector; it reads the ids from the connector it is given.
class IZkConnectorListener
{
public:
    virtual void onConnected(std::shared_ptr<ZkConnectorClient> client) = 0;
    virtual void onDisconnect(std::shared_ptr<ZkConnectorClient> client) = 0;
    virtual void onConnectedFailed(std::shared_ptr<ZkConnectorClient> client) = 0;
    virtual ~IZkConnectorListener() = default;
    virtual void release() = 0;
};
