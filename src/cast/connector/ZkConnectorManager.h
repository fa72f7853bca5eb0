#pragma once

#include "cast/connector/IZkConnectorProcessorListener.h"
#include "cast/connector/ZkConnectorClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class ZkConnectorProcessor_PC;

// Creates connectors and routes the hub library's connection events back to them by id.
class ZkConnectorManager : public IZkConnectorProcessorListener, public std::enable_shared_from_this<ZkConnectorManager>
{
public:
    ~ZkConnectorManager();

    void init();

    // A new connector whose id is the creation time in milliseconds since the epoch, in decimal, raised
    // where needed so that every id is greater than the one before.
    std::shared_ptr<ZkConnectorClient> creatConnector();
    void connect(std::shared_ptr<ZkConnectorClient> client, std::string url, int port);
    void disconnect(std::shared_ptr<ZkConnectorClient> client);
    // Non-owning; null when no connector has that id.
    ZkConnectorClient* getConnectorById(std::string id);

    void onConnected(std::string id) override;
    void onDisconnect(std::string id) override;
    void onConnectFailed(std::string id) override;
    void onCreateSuccess(std::string id, std::string deviceId) override;
    // Forgets every connector and the processor.
    void release() override;

private:
    std::shared_ptr<ZkConnectorClient> find(const std::string& id);

    std::shared_ptr<ZkConnectorProcessor_PC> processor_;
    std::map<std::string, std::shared_ptr<ZkConnectorClient>> connectors_;
    int64_t lastIdMs_ = 0;
    // Guards the table and the last id; never held while a connector calls its listeners.
    std::mutex lock_;
};
