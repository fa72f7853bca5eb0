/*
 * Builds mirrorControl messages for one receiver and hands each to the core singleton, wrapped for
 * deviceId_. Strokes and whole-drawing commands all go as one "annotation" action whose "type"
 * field names the event. Opening and closing annotation go as their own actions that carry only
 * the device id. Every message reads deviceId_ when it is sent, so setDeviceId should come before
 * the first call.
 */
#include "collab/senders/annotation/AnnotationSource.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"

namespace {
constexpr const char* kModule = "mirrorControl";
} // namespace

// x and y go out as the point holds them. The receiver tells events apart by "type", because the
// action is "annotation" for all of them.
void AnnotationSource::sendDataMessage(std::string type, const mouseEventPoint& point)
{
    ZkMessage message(kModule, "annotation");
    message.addData("x", point.x);
    message.addData("y", point.y);
    message.addData("annotationColor", point.annotationColor);
    message.addData("type", type);
    message.addData("mirrorControlType", point.mirrorControlType);
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId_, message));
}

// Control actions carry the device id both in their data and in the wrapping.
void AnnotationSource::sendControl(const std::string& action)
{
    ZkMessage message(kModule, action);
    message.addData("deviceId", deviceId_);
    DiZazaDuviriCore::getInstance()->sendMessage(ZkMessage::wrapForDevice(deviceId_, message));
}

void AnnotationSource::startMirrorControl()
{
    sendControl("mirrorControl_request");
}

void AnnotationSource::stopMirrorControl()
{
    sendControl("remove");
}

void AnnotationSource::onMousePress(const mouseEventPoint& point)
{
    sendDataMessage("onMousePress", point);
}

void AnnotationSource::onMouseMove(const mouseEventPoint& point)
{
    sendDataMessage("onMouseMove", point);
}

void AnnotationSource::onMouseRelease(const mouseEventPoint& point)
{
    sendDataMessage("onMouseRelease", point);
}

// The whole-drawing commands carry a default point whatever the pen colour.
void AnnotationSource::clearAll()
{
    sendDataMessage("clearAll", mouseEventPoint());
}

void AnnotationSource::undo()
{
    sendDataMessage("undo", mouseEventPoint());
}

void AnnotationSource::release() { }

void AnnotationSource::hideAll()
{
    sendDataMessage("hideAll", mouseEventPoint());
}

void AnnotationSource::showAll()
{
    sendDataMessage("showAll", mouseEventPoint());
}

void AnnotationSource::setDeviceId(std::string deviceId)
{
    deviceId_ = std::move(deviceId);
}

// Stored as given, with no check; both values stay 0 until this is called.
void AnnotationSource::setScreenRect(int width, int height)
{
    screenWidth_ = width;
    screenHeight_ = height;
}

void AnnotationSource::setFrameSize(int width, int height)
{
    frameWidth_ = width;
    frameHeight_ = height;
}
