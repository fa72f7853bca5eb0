#pragma once

#include "cast/connector/IZkConnectorListener.h"
#include "cast/core/ZkListenerList.h"
#include "cast/core/ZkSharedSlot.h"

#include <memory>
#include <mutex>
#include <string>

class ZkConnectorManager;

// One connection to a receiver as the application holds it; the hub library knows it by its id.
class ZkConnectorClient : public std::enable_shared_from_this<ZkConnectorClient>
{
public:
    explicit ZkConnectorClient(const std::string& id);

    void attachManager(std::shared_ptr<ZkConnectorManager> manager);
    // Drops the manager reference only; the manager's table is left alone.
    void release();

    std::string getId() const { return id_; }
    // Empty until the hub library reports which receiver answered.
    std::string getDeviceId() const;
    void setDeviceId(std::string deviceId);

    void connect(const std::string& url, int port);
    void disconnect();

    void addConnectorListener(std::shared_ptr<IZkConnectorListener> listener);
    void removeConnectorListener(std::shared_ptr<IZkConnectorListener> listener);

    void onConnected();
    void onDisconnect();
    void onConnectFailed();

private:
    const std::string id_;
    // Written on the hub's thread ("createSuccess"), read on the application's.
    std::string deviceId_;
    mutable std::mutex deviceIdLock_;
    ZkListenerList<IZkConnectorListener> listeners_;
    ZkSharedSlot<ZkConnectorManager> manager_;
};
