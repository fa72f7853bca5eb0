/*
 * Reads the monitor layout straight from the X server over a short-lived connection of its own.
 * read() opens it, asks RandR for monitors when the server has version 1.5, records the default
 * screen's size and closes it again. monitors() keeps at most kMaxDisplays of them. When RandR
 * gave none, it substitutes the whole screen as one primary display at the origin. An unreachable
 * display gives an empty list.
 */
#include "platform/display/linux/X11DisplayLayout.h"

#include "platform/ProgramEnvironment.h"
#include "platform/display/linux/X11Randr.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// Xlib allocates the name text, which must be released with XFree; None, or a failed lookup, gives
// an empty name.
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

X11DisplayLayout::X11DisplayLayout(std::string display)
    : display_(std::move(display))
{
}

QList<DisplayMonitor> X11DisplayLayout::monitors() const
{
    QList<DisplayMonitor> result;
    QSize screen;
    if (!read(&result, &screen)) {
        return {};
    }
    if (result.size() > kMaxDisplays) {
        // Keeps the first kMaxDisplays in the server's order and drops the rest.
        result = result.mid(0, kMaxDisplays);
    }
    // Also reached when a server with RandR 1.5 reports no monitors at all.
    if (result.isEmpty()) {
        // An older server: the whole screen is the one display.
        DisplayMonitor monitor;
        monitor.width = screen.width();
        monitor.height = screen.height();
        monitor.primary = true;
        result.append(monitor);
    }
    return result;
}

bool X11DisplayLayout::read(QList<DisplayMonitor>* monitors, QSize* screen) const
{
    // Without a name, the display DISPLAY names, as Xlib would take it.
    const auto name = display_.empty() ? ProgramEnvironment::value("DISPLAY") : display_;
    // A null name makes Xlib read DISPLAY itself, for instance when the variable is unset.
    Display* display = XOpenDisplay(name ? name->c_str() : nullptr);
    if (!display) {
        return false;
    }
    monitors->clear();
    if (X11Randr::hasMonitors(display)) {
        int count = 0;
        // True asks only for active monitors; the list is freed below whether or not any were
        // copied.
        XRRMonitorInfo* infos = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; infos && i < count; ++i) {
            DisplayMonitor monitor;
            monitor.name = atomName(display, infos[i].name);
            monitor.x = infos[i].x;
            monitor.y = infos[i].y;
            monitor.width = infos[i].width;
            monitor.height = infos[i].height;
            monitor.primary = infos[i].primary != 0;
            monitors->append(monitor);
        }
        if (infos) {
            XRRFreeMonitors(infos);
        }
    }
    // The screen size is read in every case, so callers get it even when RandR listed monitors.
    const int number = DefaultScreen(display);
    *screen = QSize(DisplayWidth(display, number), DisplayHeight(display, number));
    XCloseDisplay(display);
    return true;
}
