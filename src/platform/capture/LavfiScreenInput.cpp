/*
 * Builds an FFmpeg lavfi input that generates the testsrc2 pattern in place of screen capture,
 * sized to the requested region.
 */
#include "platform/capture/LavfiScreenInput.h"

LavfiScreenInput::LavfiScreenInput(std::string pixelFormat, bool realtime)
    : pixelFormat_(std::move(pixelFormat))
    , realtime_(realtime)
{
}

CaptureInputTarget LavfiScreenInput::inputFor(const CaptureRegion& region, int framesPerSecond)
{
    // An empty region yields a target with no format, which isValid reports as invalid.
    if (region.isEmpty()) {
        return {};
    }
    CaptureInputTarget target;
    target.format = "lavfi";
    // For example, a 1280×720 region at 30 fps with the defaults gives
    // "testsrc2=size=1280x720:rate=30,format=bgr0,realtime". The realtime filter paces the frames
    // to wall-clock time.
    target.url = "testsrc2=size=" + std::to_string(region.width) + "x" + std::to_string(region.height)
        + ":rate=" + std::to_string(framesPerSecond) + ",format=" + pixelFormat_ + (realtime_ ? ",realtime" : "");
    return target;
}
