/*
 * Sends a receiver's touch input, and the start and stop of remote control, as "touch_screen"
 * messages through the DiZazaDuviriCore singleton; screenshots go through the remote control
 * manager instead. Each message names the receiver set by setDeviceId, so setDeviceId should be
 * called before the first touch or control call.
 */
#include "collab/senders/touch/ZkRemoteControlSource.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"

namespace {
constexpr const char* kModule = "touch_screen";
} // namespace

// Touch messages carry the coordinates exactly as given, with no scaling, along with the touch id
// and the receiver under "to".
void ZkRemoteControlSource::sendDataMessage(std::string action, RemoteMouseEvent event, std::string to)
{
    ZkMessage message(kModule, action);
    message.addData("x", event.x);
    message.addData("y", event.y);
    message.addData("touch_id", event.touch_id);
    message.addData("to", to);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

// Control messages carry only the receiver, and under "device_id" rather than the "to" that touch
// messages use.
void ZkRemoteControlSource::sendControl(const std::string& action)
{
    ZkMessage message(kModule, action);
    message.addData("device_id", deviceId_);
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}

void ZkRemoteControlSource::onTouchDown(RemoteMouseEvent event)
{
    sendDataMessage("down", event, deviceId_);
}

void ZkRemoteControlSource::onTouchUp(RemoteMouseEvent event)
{
    sendDataMessage("up", event, deviceId_);
}

void ZkRemoteControlSource::onTouchMove(RemoteMouseEvent event)
{
    sendDataMessage("move", event, deviceId_);
}

void ZkRemoteControlSource::onTouchCancel(RemoteMouseEvent event)
{
    sendDataMessage("cancel", event, deviceId_);
}

void ZkRemoteControlSource::requestScreenshot()
{
    // Nothing is requested when no manager is available.
    if (auto manager = DiZazaDuviri::getInstance()->getRemoteControlManager()) {
        manager->requestScreenshot(deviceId_);
    }
}

void ZkRemoteControlSource::startRemoteControl()
{
    sendControl("start");
}

void ZkRemoteControlSource::stopRemoteControl()
{
    sendControl("stop");
}

void ZkRemoteControlSource::release() { }

void ZkRemoteControlSource::setDeviceId(std::string deviceId)
{
    deviceId_ = std::move(deviceId);
}

void ZkRemoteControlSource::setScreenRect(int width, int height)
{
    screenWidth_ = width;
    screenHeight_ = height;
}

void ZkRemoteControlSource::setFrameSize(int width, int height)
{
    frameWidth_ = width;
    frameHeight_ = height;
}
