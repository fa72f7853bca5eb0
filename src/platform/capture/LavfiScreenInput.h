#pragma once

#include "platform/capture/ScreenInput.h"

#include <string>

// A stand-in screen: FFmpeg's testsrc2 pattern at the region's size, in a chosen pixel format. The same
// frames come every run, so tests and benchmarks get deterministic input without a display.
class LavfiScreenInput : public ScreenInput
{
public:
    explicit LavfiScreenInput(std::string pixelFormat = "bgr0", bool realtime = true);

    CaptureInputTarget inputFor(const CaptureRegion& region, int framesPerSecond) override;

private:
    std::string pixelFormat_;
    bool realtime_ = true;
};
