#include "platform/input/linux/XTestMouseEventPoster.h"

#include "platform/display/MainDisplay.h"
#include "platform/display/linux/X11DisplayLayout.h"

#include <QDebug>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
constexpr unsigned int kLeftButton = 1;
} // namespace

XTestMouseEventPoster::XTestMouseEventPoster(const std::string& display)
{
    display_ = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!display_) {
        qWarning() << "No X display: the receiver's touches cannot move the mouse";
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        qWarning() << "The X server has no XTest: the receiver's touches cannot move the mouse";
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    // The X screen need not begin with the main display, as other systems' desktops do.
    if (const auto main = MainDisplay::find(X11DisplayLayout(display).monitors())) {
        origin_ = QPoint(main->x, main->y);
    }
}

XTestMouseEventPoster::~XTestMouseEventPoster()
{
    if (display_) {
        XCloseDisplay(display_);
    }
}

bool XTestMouseEventPoster::post(Kind kind, QPoint point)
{
    if (!display_) {
        return false;
    }
    const QPoint at = point + origin_;
    std::lock_guard<std::mutex> guard(lock_);
    bool sent = false;
    switch (kind) {
    case Kind::Moved:
        sent = XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime) != 0;
        break;
    case Kind::LeftDown:
    case Kind::LeftUp:
        // A button goes down where the pointer is; the move before it puts the pointer there.
        sent = XTestFakeButtonEvent(display_, kLeftButton, kind == Kind::LeftDown, CurrentTime) != 0;
        break;
    }
    XFlush(display_);
    return sent;
}
