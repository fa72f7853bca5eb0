#pragma once

#include "platform/capture/ScreenInput.h"

// FFmpeg's x11grab on a rectangle of an X display ("display.0+x,y" with the rectangle's size), cursor drawn.
class X11GrabScreenInput : public ScreenInput
{
public:
    CaptureInputTarget inputFor(const CaptureRegion& region, int framesPerSecond) override;
};
