#include "platform/display/linux/X11DisplayLayout.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// Monitors (RandR 1.5) are what the desktop shows as separate screens.
constexpr int kMonitorsMajor = 1;
constexpr int kMonitorsMinor = 5;

bool hasMonitors(Display* display)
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

QString atomName(Display* display, Atom atom)
{
    if (atom == None) {
        return QString();
    }
    char* text = XGetAtomName(display, atom);
    const QString name = text ? QString::fromLatin1(text) : QString();
    if (text) {
        XFree(text);
    }
    return name;
}

} // namespace

QList<DisplayMonitor> X11DisplayLayout::monitors() const
{
    QList<DisplayMonitor> result;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return result;
    }
    if (hasMonitors(display)) {
        int count = 0;
        XRRMonitorInfo* infos = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; infos && i < count && result.size() < kMaxDisplays; ++i) {
            DisplayMonitor monitor;
            monitor.name = atomName(display, infos[i].name);
            monitor.x = infos[i].x;
            monitor.y = infos[i].y;
            monitor.width = infos[i].width;
            monitor.height = infos[i].height;
            monitor.primary = infos[i].primary != 0;
            result.append(monitor);
        }
        if (infos) {
            XRRFreeMonitors(infos);
        }
    }
    if (result.isEmpty()) {
        // An older server: the whole screen is the one display.
        const int screen = DefaultScreen(display);
        DisplayMonitor monitor;
        monitor.width = DisplayWidth(display, screen);
        monitor.height = DisplayHeight(display, screen);
        monitor.primary = true;
        result.append(monitor);
    }
    XCloseDisplay(display);
    return result;
}
