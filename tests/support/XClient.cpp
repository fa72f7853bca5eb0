/*
 * Wraps one Xlib display connection, opened in the constructor and closed in the destructor; every
 * query returns an empty or zero value if the connection failed to open. Windows are handled by
 * their X IDs, held as unsigned long, and are searched for among the root window's direct
 * children. Their geometry is measured in root coordinates, and clicks are sent as fake XTest
 * pointer events.
 */
#include "support/XClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

XClient::XClient(const QString& display)
    : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
{
}

XClient::~XClient()
{
    if (m_display) {
        XCloseDisplay(m_display);
    }
}

unsigned long XClient::findWindow(const QString& title) const
{
    if (!m_display) {
        return 0;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
        return 0;
    }
    unsigned long found = 0;
    // Stops at the first match; children that are unmapped or whose attributes cannot be read are
    // skipped, so a hidden window with the same title is never returned.
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable) {
            continue;
        }
        char* name = nullptr;
        if (XFetchName(m_display, children[i], &name) && name) {
            if (QString::fromLocal8Bit(name) == title) {
                found = children[i];
            }
            XFree(name);
        }
    }
    // The child array from XQueryTree, like the name from XFetchName, is an Xlib allocation and is
    // released with XFree.
    if (children) {
        XFree(children);
    }
    return found;
}

QRect XClient::geometry(unsigned long window) const
{
    XWindowAttributes attributes;
    if (!m_display || !XGetWindowAttributes(m_display, window, &attributes)) {
        return QRect();
    }
    Window child = 0;
    int x = 0;
    int y = 0;
    // attributes.x and attributes.y are relative to the parent, so the window's origin is
    // translated to root coordinates instead.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QSize XClient::screenSize() const
{
    if (!m_display) {
        return QSize();
    }
    const int screen = DefaultScreen(m_display);
    return QSize(DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));
}

bool XClient::asksToBeIconic(unsigned long window) const
{
    if (!m_display) {
        return false;
    }
    XWMHints* hints = XGetWMHints(m_display, window);
    if (!hints) {
        return false;
    }
    const bool iconic = (hints->flags & StateHint) && hints->initial_state == IconicState;
    XFree(hints);
    return iconic;
}

void XClient::click(QPoint position) const
{
    if (!m_display) {
        return;
    }
    XTestFakeMotionEvent(m_display, -1, position.x(), position.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    // Flushes the fake events and waits until the server has processed them, so the click has
    // reached the server when this returns.
    XSync(m_display, False);
}
