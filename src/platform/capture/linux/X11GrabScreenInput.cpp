/*
 * Turns a capture rectangle into an x11grab input, with the display and offset in the URL and the
 * frame rate, size and cursor drawing as options.
 */
#include "platform/capture/linux/X11GrabScreenInput.h"

#include "platform/ProgramEnvironment.h"

CaptureInputTarget X11GrabScreenInput::inputFor(const CaptureRegion& region, int framesPerSecond)
{
    std::string display = region.display;
    if (display.empty()) {
        display = ProgramEnvironment::value("DISPLAY").value_or("");
    }
    if (display.empty() || region.isEmpty()) {
        return {};
    }
    // x11grab wants the screen number before the offset.
    const auto colon = display.rfind(':');
    // So ':0' becomes ':0.0' and 'host:10' becomes 'host:10.0', while ':1.0' stays as it is. A
    // rectangle at 1920,0 then reads ':0.0+1920,0'.
    if (colon == std::string::npos || display.find('.', colon) == std::string::npos) {
        display += ".0";
    }
    CaptureInputTarget target;
    target.format = "x11grab";
    target.url = display + "+" + std::to_string(region.x) + "," + std::to_string(region.y);
    target.options = {
        { "framerate", std::to_string(framesPerSecond) },
        { "video_size", std::to_string(region.width) + "x" + std::to_string(region.height) },
        { "draw_mouse", "1" },
    };
    return target;
}
