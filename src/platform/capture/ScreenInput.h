#pragma once

#include "platform/capture/CaptureInputTarget.h"
#include "platform/capture/CaptureRegion.h"

// Turns a display rectangle into the FFmpeg input that captures it, cursor drawn, at the requested rate.
class ScreenInput
{
public:
    virtual ~ScreenInput() = default;
    virtual CaptureInputTarget inputFor(const CaptureRegion& region, int framesPerSecond) = 0;
};
