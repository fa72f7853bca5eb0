/*
 * Declares the processor through which the connector manager reaches the hub library; it keeps no
 * connection state, only its listener slot.
 */
#pragma once

#include "cast/connector/IZkConnectorProcessorListener.h"
#include "cast/core/ZkSharedSlot.h"
#include "cast/core/ZkTMessageListener.h"

#include <memory>
#include <string>

// Speaks the "zktclient" module: creates, connects and disconnects the hub library's connections by id.
class ZkConnectorProcessor_PC : public ZkTMessageListener, public std::enable_shared_from_this<ZkConnectorProcessor_PC>
{
public:
    static constexpr const char* kModule = "zktclient";

    // Registers shared_from_this with the bridge, so the object must already be owned by a
    // shared_ptr.
    void init();
    // Empties the listener slot and releases that listener.
    void release();
    void setProcessorListener(std::shared_ptr<IZkConnectorProcessorListener> listener);

    void createConnector(const std::string& id);
    void connect(const std::string& id, const std::string& url, int port);
    void disconnect(const std::string& id);

    bool onZkTMessage(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& raw) override;

private:
    ZkSharedSlot<IZkConnectorProcessorListener> listener_;
};
