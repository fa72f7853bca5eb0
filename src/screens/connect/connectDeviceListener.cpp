/*
 * Forwards the connector's three callbacks as Qt signals carrying device and connection ids.
 */
#include "screens/connect/connectDeviceListener.h"

#include "cast/connector/ZkConnectorClient.h"

#include <QDebug>

connectDeviceListener::connectDeviceListener()
{
    // Registers std::string so signals that carry it can cross threads through queued connections.
    qRegisterMetaType<std::string>("std::string");
}

void connectDeviceListener::onConnected(std::shared_ptr<ZkConnectorClient> client)
{
    const std::string deviceId = client->getDeviceId();
    const std::string connId = client->getId();
    qDebug() << "onConnected";
    emit onConnectResult(deviceId, connId);
}

void connectDeviceListener::onDisconnect(std::shared_ptr<ZkConnectorClient>)
{
    emit onDisConnect();
}

void connectDeviceListener::onConnectedFailed(std::shared_ptr<ZkConnectorClient> client)
{
    emit onConnectFailed(client->getDeviceId());
}
