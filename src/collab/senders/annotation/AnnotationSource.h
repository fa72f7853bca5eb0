/*
 * Declares the concrete annotation sender: the interface's strokes and commands, plus a target
 * device id and two size pairs that callers set and read back. The frame size starts at 1920 by
 * 1080 and the screen size at zero.
 */
#pragma once

#include "collab/senders/annotation/IZkAnnotationSource.h"

#include <string>

// Opens and closes annotation on one receiver and sends it the strokes, each wrapped for that receiver.
class AnnotationSource : public IZkAnnotationSource
{
public:
    static constexpr int kDefaultFrameWidth = 1920;
    static constexpr int kDefaultFrameHeight = 1080;

    AnnotationSource() = default;
    // Virtual here, so an object of a class derived from AnnotationSource can be deleted through
    // an AnnotationSource pointer. The interface's own destructor stays protected.
    virtual ~AnnotationSource() = default;

    void sendDataMessage(std::string type, const mouseEventPoint& point) override;
    void startMirrorControl() override;
    void stopMirrorControl() override;
    void onMousePress(const mouseEventPoint& point) override;
    void onMouseMove(const mouseEventPoint& point) override;
    void onMouseRelease(const mouseEventPoint& point) override;
    void clearAll() override;
    void undo() override;
    void release() override;
    void hideAll() override;
    void showAll() override;

    void setDeviceId(std::string deviceId);
    void setScreenRect(int width, int height);
    void setFrameSize(int width, int height);

    const std::string& deviceId() const { return deviceId_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

private:
    // Shared by start and stop: one action in the mirrorControl module that carries the device id.
    void sendControl(const std::string& action);

    std::string deviceId_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int frameWidth_ = kDefaultFrameWidth;
    int frameHeight_ = kDefaultFrameHeight;
};
