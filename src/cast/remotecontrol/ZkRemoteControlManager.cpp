/*
 * Sends touch_host, control_permissions and screen_shot messages through the bridge and turns
 * decoded touches into mouse calls on the single application listener. touchLock_ guards
 * receiving_, pressed_ and lastPressed_, so each touch is either delivered whole before reception
 * stops or dropped after it. init must run while the manager is owned by a shared_ptr.
 */
#include "cast/remotecontrol/ZkRemoteControlManager.h"

#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkMessage.h"
#include "cast/remotecontrol/ZkRemoteControlProcessor.h"

namespace {
constexpr const char* kModule = "touch_host";

// Built with the message's allocator so the object can be added to that message's document.
rapidjson::Value size(int width, int height, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value(rapidjson::kObjectType);
    value.AddMember("width", width, allocator);
    value.AddMember("height", height, allocator);
    return value;
}

void send(const ZkMessage& message)
{
    DiZazaDuviriCore::getInstance()->sendMessage(message.toString());
}
} // namespace

void ZkRemoteControlManager::init()
{
    processor_ = std::make_shared<ZkRemoteControlProcessor>();
    processor_->init();
    processor_->setOnRemoteControlListener(shared_from_this());
}

void ZkRemoteControlManager::addRemoteControlListener(std::shared_ptr<IZkRemoteControlListener> listener)
{
    listener_.set(std::move(listener));
}

void ZkRemoteControlManager::sendConfigMessage(int viewWidth, int viewHeight, int windowWidth, int windowHeight)
{
    // e.g. 1280, 720, 1920, 1080 gives view_fill with view {width 1280, height 720} and window
    // {width 1920, height 1080}.
    ZkMessage message(kModule, "config");
    auto& allocator = message.allocator();
    rapidjson::Value viewFill(rapidjson::kObjectType);
    viewFill.AddMember("view", size(viewWidth, viewHeight, allocator), allocator);
    viewFill.AddMember("window", size(windowWidth, windowHeight, allocator), allocator);
    message.addObjectData("view_fill", viewFill);
    send(message);
}

void ZkRemoteControlManager::startReceiveRemoteData()
{
    {
        // receiving_ is set before the start message goes out, so touches that follow the
        // receiver's start are not dropped; the send itself happens outside the lock.
        std::lock_guard<std::mutex> guard(touchLock_);
        receiving_ = true;
    }
    send(ZkMessage(kModule, "start"));
}

void ZkRemoteControlManager::stopReceiveRemoteData()
{
    {
        // The held press is released under the lock that touch callbacks take, so no touch slips
        // in between clearing receiving_ and that release.
        std::lock_guard<std::mutex> guard(touchLock_);
        receiving_ = false;
        if (auto listener = listener_.get()) {
            releaseHeldPress(*listener);
        }
    }
    send(ZkMessage(kModule, "stop"));
}

void ZkRemoteControlManager::sendControlPermissionsMode()
{
    // The only mode this computer offers.
    constexpr int kMode = 1;
    ZkMessage message("control_permissions", "config");
    message.addData("mode", kMode);
    send(message);
}

void ZkRemoteControlManager::requestScreenshot(std::string deviceId)
{
    ZkMessage message("screen_shot", "screenShot");
    message.addData("connect", deviceId);
    send(message);
}

void ZkRemoteControlManager::release()
{
    // Guarded so a release before init, or a second one, does nothing.
    if (processor_) {
        processor_->release();
        processor_.reset();
    }
}

void ZkRemoteControlManager::onTouchDown(OnRemoteTouchEvent event)
{
    std::lock_guard<std::mutex> guard(touchLock_);
    auto listener = listener_.get();
    if (!receiving_ || !listener) {
        return;
    }
    // Recording the press lets stopReceiveRemoteData end it at this position if no touch-up
    // follows.
    pressed_ = true;
    lastPressed_ = event;
    listener->onPress(event);
}

void ZkRemoteControlManager::onTouchUp(OnRemoteTouchEvent event)
{
    std::lock_guard<std::mutex> guard(touchLock_);
    auto listener = listener_.get();
    if (!receiving_ || !listener) {
        return;
    }
    pressed_ = false;
    listener->onRelease(event);
}

void ZkRemoteControlManager::onTouchMove(OnRemoteTouchEvent event)
{
    std::lock_guard<std::mutex> guard(touchLock_);
    auto listener = listener_.get();
    if (!receiving_ || !listener) {
        return;
    }
    // Only moves during a press update lastPressed_, so a forced release lands where the drag last
    // was.
    if (pressed_) {
        lastPressed_ = event;
    }
    listener->onMove(event);
}

void ZkRemoteControlManager::onTouchCancel(OnRemoteTouchEvent)
{
    // The mouse has no cancel; a press it leaves held is let go when reception stops.
}

void ZkRemoteControlManager::releaseHeldPress(IZkRemoteControlListener& listener)
{
    // pressed_ is cleared first, so each press gets at most one release, whether from onTouchUp or
    // from here.
    if (pressed_) {
        pressed_ = false;
        listener.onRelease(lastPressed_);
    }
}
