/*
 * Owns the table of connectors by id and the "zktclient" processor. creatConnector allocates an
 * id, records the connector and asks the hub library to create it. Later events arrive by id; each
 * is looked up under the lock and delivered to its connector after the lock is released. The table
 * keeps every connector alive until release swaps it out.
 */
#include "cast/connector/ZkConnectorManager.h"

#include "cast/connector/ZkConnectorProcessor_PC.h"

#include <algorithm>
#include <chrono>

ZkConnectorManager::~ZkConnectorManager()
{
    // release does not use shared_from_this, so it can run from the destructor.
    release();
}

void ZkConnectorManager::init()
{
    processor_ = std::make_shared<ZkConnectorProcessor_PC>();
    processor_->init();
    processor_->setProcessorListener(shared_from_this());
}

std::shared_ptr<ZkConnectorClient> ZkConnectorManager::creatConnector()
{
    const int64_t nowMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    std::shared_ptr<ZkConnectorClient> client;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Two connectors made in one millisecond must not share an id.
        lastIdMs_ = std::max(nowMs, lastIdMs_ + 1);
        client = std::make_shared<ZkConnectorClient>(std::to_string(lastIdMs_));
        client->attachManager(shared_from_this());
        connectors_[client->getId()] = client;
    }
    // The create message is sent only after the connector is in the table, so a reply can find it.
    if (processor_) {
        processor_->createConnector(client->getId());
    }
    return client;
}

void ZkConnectorManager::connect(std::shared_ptr<ZkConnectorClient> client, std::string url, int port)
{
    if (client && processor_) {
        processor_->connect(client->getId(), url, port);
    }
}

void ZkConnectorManager::disconnect(std::shared_ptr<ZkConnectorClient> client)
{
    if (client && processor_) {
        processor_->disconnect(client->getId());
    }
}

ZkConnectorClient* ZkConnectorManager::getConnectorById(std::string id)
{
    // The returned pointer stays valid only while some owner, such as the table, keeps the
    // connector.
    return find(id).get();
}

std::shared_ptr<ZkConnectorClient> ZkConnectorManager::find(const std::string& id)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = connectors_.find(id);
    return found == connectors_.end() ? nullptr : found->second;
}

void ZkConnectorManager::onConnected(std::string id)
{
    if (auto client = find(id)) {
        client->onConnected();
    }
}

void ZkConnectorManager::onDisconnect(std::string id)
{
    if (auto client = find(id)) {
        client->onDisconnect();
    }
}

void ZkConnectorManager::onConnectFailed(std::string id)
{
    if (auto client = find(id)) {
        client->onConnectFailed();
    }
}

void ZkConnectorManager::onCreateSuccess(std::string id, std::string deviceId)
{
    if (auto client = find(id)) {
        client->setDeviceId(deviceId);
    }
}

void ZkConnectorManager::release()
{
    std::map<std::string, std::shared_ptr<ZkConnectorClient>> dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        dropped.swap(connectors_);
    }
    // Connectors the application no longer holds die here, outside the lock.
    dropped.clear();
    processor_.reset();
}
