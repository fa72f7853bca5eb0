/*
 * Sends each control command to the core singleton as the message's string, not wrapped for a
 * device. Keys go through OperateKeyMapper, and a key with no mapped code sends nothing. Volume
 * and brightness send their value as given.
 */
#include "collab/senders/control/ControlSource.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"
#include "collab/senders/control/OperateKeyMapper.h"

namespace {

constexpr const char* kModule = "control";

void send(const ZkMessage& message)
{
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

} // namespace

void ControlSource::startControl(std::string deviceId)
{
    ZkMessage message(kModule, "start");
    message.addData("device_id", deviceId);
    send(message);
}

void ControlSource::stopControl()
{
    send(ZkMessage(kModule, "stop"));
}

void ControlSource::keyDown(OperateKey key)
{
    sendKey("keyDown", key);
}

void ControlSource::keyUp(OperateKey key)
{
    sendKey("keyUp", key);
}

void ControlSource::setVolume(int value)
{
    ZkMessage message(kModule, "setVolume");
    message.addData("value", value);
    send(message);
}

void ControlSource::setBrightness(int value)
{
    ZkMessage message(kModule, "setBrightness");
    message.addData("value", value);
    send(message);
}

void ControlSource::requestControlPermission(std::string connId, std::string name, std::string deviceId)
{
    ZkMessage message("control_permissions", "request");
    message.addData("connId", connId);
    message.addData("name", name);
    message.addData("device_id", deviceId);
}

// Only a keyUp goes out, so a Home with no mapped code sends nothing at all.
void ControlSource::onHomeBtnClicked()
{
    keyUp(OperateKey::Home);
}

// The receiver gets the mapped code, not the OperateKey value, as "key"; keyDown and keyUp differ
// only in the action.
void ControlSource::sendKey(const char* action, OperateKey key)
{
    const std::optional<int> code = OperateKeyMapper::getValue(key);
    if (!code) {
        return;
    }
    ZkMessage message(kModule, action);
    message.addData("key", *code);
    send(message);
}
