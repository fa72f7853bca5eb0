/*
 * A connector passes connect and disconnect to its manager, which turns them into bridge messages.
 * It also fans the manager's connection events out to its own listeners, handing each a shared
 * pointer to itself. Both directions call shared_from_this, so the connector must be owned by a
 * shared_ptr, as creatConnector ensures.
 */
#include "cast/connector/ZkConnectorClient.h"

#include "cast/connector/ZkConnectorManager.h"

ZkConnectorClient::ZkConnectorClient(const std::string& id)
    : id_(id)
{
}

void ZkConnectorClient::attachManager(std::shared_ptr<ZkConnectorManager> manager)
{
    manager_.set(std::move(manager));
}

void ZkConnectorClient::release()
{
    // After this, connect and disconnect do nothing, because the slot no longer yields a manager.
    manager_.reset();
}

std::string ZkConnectorClient::getDeviceId() const
{
    std::lock_guard<std::mutex> guard(deviceIdLock_);
    return deviceId_;
}

void ZkConnectorClient::setDeviceId(std::string deviceId)
{
    std::lock_guard<std::mutex> guard(deviceIdLock_);
    deviceId_ = std::move(deviceId);
}

void ZkConnectorClient::connect(const std::string& url, int port)
{
    if (auto manager = manager_.get()) {
        manager->connect(shared_from_this(), url, port);
    }
}

void ZkConnectorClient::disconnect()
{
    if (auto manager = manager_.get()) {
        manager->disconnect(shared_from_this());
    }
}

void ZkConnectorClient::addConnectorListener(std::shared_ptr<IZkConnectorListener> listener)
{
    listeners_.add(std::move(listener));
}

void ZkConnectorClient::removeConnectorListener(std::shared_ptr<IZkConnectorListener> listener)
{
    listeners_.remove(listener);
}

void ZkConnectorClient::onConnected()
{
    // Listeners receive a shared owner of this connector rather than a raw pointer.
    auto self = shared_from_this();
    listeners_.forEach([&](IZkConnectorListener& listener) { listener.onConnected(self); });
}

void ZkConnectorClient::onDisconnect()
{
    auto self = shared_from_this();
    listeners_.forEach([&](IZkConnectorListener& listener) { listener.onDisconnect(self); });
}

void ZkConnectorClient::onConnectFailed()
{
    auto self = shared_from_this();
    listeners_.forEach([&](IZkConnectorListener& listener) { listener.onConnectedFailed(self); });
}
