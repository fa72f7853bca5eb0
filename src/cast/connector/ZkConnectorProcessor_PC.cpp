/*
 * Translates connector operations into "zktclient" messages for the bridge and decodes the
 * bridge's replies for one listener, the connector manager. Every outgoing message carries the
 * connector id so that replies can be matched. create and disconnect send nothing else, while
 * connect also sends the url and port.
 */
#include "cast/connector/ZkConnectorProcessor_PC.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"
#include "cast/core/ZkMessage.h"

namespace {
void sendForId(const char* action, const std::string& id)
{
    ZkMessage message(ZkConnectorProcessor_PC::kModule, action);
    message.addData("id", id);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}
} // namespace

void ZkConnectorProcessor_PC::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkConnectorProcessor_PC::release()
{
    // The slot is emptied before the listener's release runs, so a release that calls back here
    // finds nothing left to do.
    auto listener = listener_.exchange(nullptr);
    if (listener) {
        listener->release();
    }
}

void ZkConnectorProcessor_PC::setProcessorListener(std::shared_ptr<IZkConnectorProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void ZkConnectorProcessor_PC::createConnector(const std::string& id)
{
    sendForId("create", id);
}

void ZkConnectorProcessor_PC::connect(const std::string& id, const std::string& url, int port)
{
    ZkMessage message(kModule, "connect");
    message.addData("id", id);
    message.addData("url", url);
    message.addData("port", port);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void ZkConnectorProcessor_PC::disconnect(const std::string& id)
{
    sendForId("disconnect", id);
}

bool ZkConnectorProcessor_PC::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    if (!isModule(address, kModule)) {
        return false;
    }
    auto listener = listener_.get();
    if (!listener) {
        return true;
    }
    std::string id;
    // A reply without an id cannot be routed, so it is claimed and dropped.
    if (!ZkData::get(data, "id", id)) {
        return true;
    }
    if (action == "onConnected") {
        listener->onConnected(id);
    } else if (action == "onDisconnect") {
        listener->onDisconnect(id);
    } else if (action == "onConnectedFailed") {
        listener->onConnectFailed(id);
    } else if (action == "createSuccess") {
        std::string deviceId;
        // A "createSuccess" reply without a deviceId is ignored and leaves the connector's device
        // id empty.
        if (ZkData::get(data, "deviceId", deviceId)) {
            listener->onCreateSuccess(id, deviceId);
        }
    }
    return true;
}
