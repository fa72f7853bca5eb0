#pragma once

// The connector's callbacks, on the hub library's thread, as queued signals for the connect page.
#include "cast/connector/IZkConnectorListener.h"

#include <QObject>
#include <string>

class connectDeviceListener : public QObject, public IZkConnectorListener
{
    Q_OBJECT
public:
    connectDeviceListener();

    void onConnected(std::shared_ptr<ZkConnectorClient> client) override;
    void onDisconnect(std::shared_ptr<ZkConnectorClient> client) override;
    void onConnectedFailed(std::shared_ptr<ZkConnectorClient> client) override;
    void release() override { }

signals:
    void onConnectResult(std::string deviceId, std::string connId);
    void onConnectFailed(std::string deviceId);
    void onDisConnect();
};
