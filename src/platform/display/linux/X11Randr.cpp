/*
 * Reports whether the server has RandR at version 1.5 or later: 1.4 fails on the minor number,
 * while 2.0 passes on the major one.
 */
#include "platform/display/linux/X11Randr.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

bool X11Randr::hasMonitors(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor)) {
        return false;
    }
    return major > kMonitorsMajor || (major == kMonitorsMajor && minor >= kMonitorsMinor);
}
