/*
 * Opens an Xlib connection of its own and reads the pointer's root position and left button
 * through XQueryPointer.
 */
#include "support/PointerProbe.h"

#include <X11/Xlib.h>

// An empty name passes nullptr, which Xlib takes as the DISPLAY variable.
PointerProbe::PointerProbe(const QString& display)
    : display_(XOpenDisplay(display.isEmpty() ? nullptr : display.toUtf8().constData()))
{
}

PointerProbe::~PointerProbe()
{
    if (display_) {
        XCloseDisplay(display_);
    }
}

PointerProbe::Pointer PointerProbe::read() const
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    // A set Button1Mask bit in the mask means the left button is held.
    return { QPoint(rootX, rootY), (mask & Button1Mask) != 0 };
}
