/*
 * Declares the touch sender, which keeps the receiver's id and two width and height pairs, the
 * screen rect and the frame size. Both pairs start at 1920 by 1080 until their setter replaces
 * them.
 */
#pragma once

#include "collab/senders/touch/IZkRemoteControlSource.h"

#include <string>

// Turns presses, moves and releases on the received picture into "touch_screen" messages. The receiver is
// named inside each message, so nothing is wrapped for a device.
class ZkRemoteControlSource : public IZkRemoteControlSource
{
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    ZkRemoteControlSource() = default;
    // Unlike the interface's protected destructor, this one is public, so the concrete type can be
    // deleted through its own pointer.
    virtual ~ZkRemoteControlSource() = default;

    void onTouchDown(RemoteMouseEvent event) override;
    void onTouchUp(RemoteMouseEvent event) override;
    void onTouchMove(RemoteMouseEvent event) override;
    void onTouchCancel(RemoteMouseEvent event) override;
    void requestScreenshot() override;
    void startRemoteControl() override;
    void stopRemoteControl() override;
    void release() override;

    void setDeviceId(std::string deviceId);
    void setScreenRect(int width, int height);
    void setFrameSize(int width, int height);
    // It is public, so a caller can send an action other than the four touch ones; the action and
    // receiver arrive by value.
    void sendDataMessage(std::string action, RemoteMouseEvent event, std::string to);

    const std::string& deviceId() const { return deviceId_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

private:
    void sendControl(const std::string& action);

    std::string deviceId_;
    int screenWidth_ = kDefaultWidth;
    int screenHeight_ = kDefaultHeight;
    int frameWidth_ = kDefaultWidth;
    int frameHeight_ = kDefaultHeight;
};
