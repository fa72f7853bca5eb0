#pragma once

// Where a frameless window goes after a move so that its title bar stays reachable: a window dragged so low
// that the title bar would leave the screen's usable area comes back until the title bar's lower edge lies on
// that area's bottom. Shared by every window that draws its own title bar.
#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class TitleBarSnap
{
public:
    struct Screen
    {
        QRect geometry;
        QRect available;
    };

    // `window` is the window's geometry and `bodyHeight` the height of everything below its title bar. The
    // screen is the one under the window's centre, else under its top-left, top-right, bottom-left,
    // bottom-right corner, else the primary one (`primary` is an index into `screens`, -1 for none), else
    // the first. No screen at all: nullopt.
    static std::optional<QPoint> position(
        const QRect& window, int bodyHeight, const QList<Screen>& screens, int primary);
    // The same over the screens the application sees now.
    static std::optional<QPoint> position(const QRect& window, int bodyHeight);
};
