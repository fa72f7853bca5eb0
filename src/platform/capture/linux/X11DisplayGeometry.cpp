/*
 * Finds the rectangle of the main monitor on an X display from the display layout's monitor list,
 * falling back to the whole screen size when no monitor qualifies.
 */
#include "platform/capture/linux/X11DisplayGeometry.h"

#include "platform/ProgramEnvironment.h"
#include "platform/capture/VirtualDisplayDescriptor.h"
#include "platform/display/linux/X11DisplayLayout.h"

#include <cstdlib>

X11DisplayGeometry::X11DisplayGeometry(std::string display)
    : display_(std::move(display))
{
}

bool X11DisplayGeometry::mainDisplayRegion(CaptureRegion* region)
{
    // Fails when our own name is empty and DISPLAY is also unset or empty.
    const auto named = display_.empty() ? ProgramEnvironment::value("DISPLAY") : display_;
    if (!named || named->empty()) {
        return false;
    }
    const char* name = named->c_str();
    QList<DisplayMonitor> monitors;
    QSize screen;
    if (!X11DisplayLayout(name).read(&monitors, &screen)) {
        return false;
    }
    CaptureRegion found;
    found.display = name;
    found.width = screen.width();
    found.height = screen.height();
    const DisplayMonitor* chosen = nullptr;
    for (const DisplayMonitor& monitor : monitors) {
        const bool ours = monitor.name == QLatin1String(VirtualDisplayDescriptor::kName);
        // The first usable monitor is kept until a primary one appears, which wins and ends the
        // search. With monitors A, primary B and C, the result is B.
        if (ours || monitor.width <= 0 || monitor.height <= 0) {
            continue;
        }
        if (monitor.primary || !chosen) {
            chosen = &monitor;
        }
        if (monitor.primary) {
            break;
        }
    }
    if (chosen) {
        found.x = chosen->x;
        found.y = chosen->y;
        found.width = chosen->width;
        found.height = chosen->height;
    }
    *region = found;
    // Returns false when neither a monitor nor the screen gave a usable size.
    return !found.isEmpty();
}
