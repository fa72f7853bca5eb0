/*
 * Registers with the core bridge for the "touch_host" module and turns each message's x, y and
 * optional touchId into an OnRemoteTouchEvent for the set listener, choosing the callback by
 * action. init and release use shared_from_this, so both need the processor already owned by a
 * shared_ptr. A message for another module returns false and is left unclaimed.
 */
#include "cast/remotecontrol/ZkRemoteControlProcessor.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkData.h"

#include <QDebug>

void ZkRemoteControlProcessor::init()
{
    DiZazaDuviriCore::getInstance()->registeMessageListener(kModule, shared_from_this());
}

void ZkRemoteControlProcessor::setOnRemoteControlListener(std::shared_ptr<IZkOnRemoteControlProcessorListener> listener)
{
    listener_.set(std::move(listener));
}

void ZkRemoteControlProcessor::release()
{
    DiZazaDuviriCore::getInstance()->unRegisterMessageListener(shared_from_this());
    listener_.reset();
}

bool ZkRemoteControlProcessor::onZkTMessage(
    const std::string& address, const std::string& action, const rapidjson::Value& data, const std::string&)
{
    // Every text offered here is logged, so the line is formatted once, without a debug stream.
    qDebug("address %s action %s", address.c_str(), action.c_str());
    if (!isModule(address, kModule)) {
        return false;
    }
    OnRemoteTouchEvent event;
    if (!ZkData::get(data, "x", event.x) || !ZkData::get(data, "y", event.y)
        || !ZkData::opt(data, "touchId", event.touchId)) {
        // A module message with a missing or mistyped x, y or touchId is claimed and dropped, even
        // with no listener set.
        return true;
    }
    auto listener = listener_.get();
    if (!listener) {
        // Without a listener the message is left unclaimed.
        return false;
    }
    if (action == "touch_onDown") {
        listener->onTouchDown(event);
    } else if (action == "touch_onUp") {
        listener->onTouchUp(event);
    } else if (action == "touch_onMove") {
        listener->onTouchMove(event);
    } else if (action == "touch_onCancel") {
        listener->onTouchCancel(event);
    }
    // An action outside the four touch actions is still claimed.
    return true;
}
