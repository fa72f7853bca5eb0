/*
 * Adds a RandR monitor to the right of the current X screen by growing the framebuffer, and
 * shrinks it back afterwards. create() records the old layout and arms TerminationCleanup with a
 * restore of it before touching the server. It then changes the size and adds the monitor under a
 * counting error handler, and any failed request undoes both. The name's atom serves as both the
 * id and the existence flag; remove() or the destructor disarms the cleanup and restores the saved
 * layout.
 */
#include "platform/capture/linux/RandrVirtualDisplay.h"

#include "platform/ProgramEnvironment.h"
#include "platform/capture/VirtualDisplayDescriptor.h"
#include "platform/capture/linux/TerminationCleanup.h"
#include "platform/display/linux/X11Randr.h"

#include <QDebug>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cstdlib>

namespace {
// Counted only while checked() has countError installed.
int failedRequests = 0;

int countError(Display*, XErrorEvent*)
{
    ++failedRequests;
    return 0;
}

// Runs the requests with an error handler that counts instead of exiting; true when none failed.
template <typename Requests> bool checked(Display* dpy, Requests requests)
{
    // The first sync hands earlier requests' errors to the old handler so they are not counted.
    // The second forces these requests' errors to arrive before the old handler returns.
    XSync(dpy, False);
    failedRequests = 0;
    auto previous = XSetErrorHandler(countError);
    requests();
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return failedRequests == 0;
}

std::string displayName(const std::string& display)
{
    if (!display.empty()) {
        return display;
    }
    return ProgramEnvironment::value("DISPLAY").value_or("");
}
} // namespace

RandrVirtualDisplay::RandrVirtualDisplay(std::string display)
    : display_(displayName(display))
{
}

RandrVirtualDisplay::~RandrVirtualDisplay()
{
    remove();
}

uint32_t RandrVirtualDisplay::create()
{
    // A second create keeps the monitor already made.
    if (exists()) {
        return displayId();
    }
    Display* dpy = XOpenDisplay(display_.c_str());
    if (!dpy) {
        return 0;
    }
    if (!X11Randr::hasMonitors(dpy)) {
        XCloseDisplay(dpy);
        return 0;
    }
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    Layout before { display_, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen), DisplayWidthMM(dpy, screen),
        DisplayHeightMM(dpy, screen) };
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    XRRGetScreenSizeRange(dpy, root, &minWidth, &minHeight, &maxWidth, &maxHeight);

    // The width adds the monitor's and the height takes the taller, so a 1920x1080 screen grows to
    // 4480x1440.
    const int grownWidth = before.width + VirtualDisplayDescriptor::kWidthPixels;
    const int grownHeight = std::max(before.height, VirtualDisplayDescriptor::kHeightPixels);
    if (grownWidth > maxWidth || grownHeight > maxHeight) {
        qWarning() << "The X screen cannot grow to" << grownWidth << "x" << grownHeight << "for the extended screen";
        XCloseDisplay(dpy);
        return 0;
    }
    // Keep the physical size in proportion so the dots per inch stay as they were.
    const int grownWidthMm = before.width > 0 ? before.widthMm * grownWidth / before.width : 0;
    // As with the width, 1920 px at 508 mm growing to 4480 px gives 508*4480/1920 = 1185 mm, and a
    // zero pixel size gives 0.
    const int grownHeightMm = before.height > 0 ? before.heightMm * grownHeight / before.height : 0;
    const Atom name = XInternAtom(dpy, VirtualDisplayDescriptor::kName, False);
    // Armed before the layout changes, so a signal in between still puts it back.
    TerminationCleanup::instance()->set([before] { restore(before); });
    const bool added = checked(dpy, [&] {
        XRRSetScreenSize(dpy, root, grownWidth, grownHeight, grownWidthMm, grownHeightMm);
        XRRMonitorInfo* monitor = XRRAllocateMonitor(dpy, 0);
        monitor->name = name;
        monitor->primary = False;
        monitor->automatic = False;
        monitor->x = before.width;
        monitor->y = 0;
        monitor->width = VirtualDisplayDescriptor::kWidthPixels;
        monitor->height = VirtualDisplayDescriptor::kHeightPixels;
        monitor->mwidth = VirtualDisplayDescriptor::kWidthMm;
        monitor->mheight = VirtualDisplayDescriptor::kHeightMm;
        XRRSetMonitor(dpy, root, monitor);
        XRRFreeMonitors(monitor);
    });
    XCloseDisplay(dpy);
    if (!added) {
        // Disarmed first so the restore does not run again at exit.
        TerminationCleanup::instance()->set({});
        restore(before);
        return 0;
    }
    saved_ = before;
    // A nonzero atom marks the monitor as made and is the id callers get.
    monitorAtom_ = static_cast<uint32_t>(name);
    region_ = CaptureRegion { display_, before.width, 0, VirtualDisplayDescriptor::kWidthPixels,
        VirtualDisplayDescriptor::kHeightPixels };
    return displayId();
}

void RandrVirtualDisplay::remove()
{
    if (!exists()) {
        return;
    }
    TerminationCleanup::instance()->set({});
    restore(saved_);
    monitorAtom_ = 0;
    region_ = {};
}

bool RandrVirtualDisplay::exists() const
{
    return monitorAtom_ != 0;
}

uint32_t RandrVirtualDisplay::displayId() const
{
    return monitorAtom_;
}

bool RandrVirtualDisplay::region(CaptureRegion* region) const
{
    if (!exists()) {
        return false;
    }
    *region = region_;
    return true;
}

void RandrVirtualDisplay::restore(const Layout& layout)
{
    // Static and given a copied layout, so the armed cleanup can run it on the watcher thread or
    // at exit whether or not the object still lives. It opens its own connection for the same
    // reason.
    Display* dpy = XOpenDisplay(layout.display.c_str());
    if (!dpy) {
        return;
    }
    const Window root = DefaultRootWindow(dpy);
    const Atom name = XInternAtom(dpy, VirtualDisplayDescriptor::kName, False);
    checked(dpy, [&] {
        // Failures are counted and ignored, so restoring after a partial create still puts the old
        // size back.
        XRRDeleteMonitor(dpy, root, name);
        XRRSetScreenSize(dpy, root, layout.width, layout.height, layout.widthMm, layout.heightMm);
    });
    XCloseDisplay(dpy);
}
