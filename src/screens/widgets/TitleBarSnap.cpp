/*
 * Picks a screen for a window rectangle and lifts the window if its title bar would pass below
 * that screen's available area, leaving x unchanged. The second overload collects the live screens
 * and the primary index from QGuiApplication and hands them to the first.
 */
#include "screens/widgets/TitleBarSnap.h"

#include <QGuiApplication>
#include <QScreen>

std::optional<QPoint> TitleBarSnap::position(
    const QRect& window, int bodyHeight, const QList<Screen>& screens, int primary)
{
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    const Screen* chosen = nullptr;
    // The first point lying on any screen decides, screens tried in list order for each point.
    for (const QPoint& point :
        { window.center(), window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight() }) {
        for (const Screen& screen : screens) {
            if (screen.geometry.contains(point)) {
                chosen = &screen;
                break;
            }
        }
        if (chosen) {
            break;
        }
    }
    if (!chosen) {
        chosen = primary >= 0 && primary < screens.size() ? &screens.at(primary) : &screens.first();
    }
    // Edges, not last rows, so the snapped window passes the same test.
    const int availableBottom = chosen->available.y() + chosen->available.height();
    // Example: available bottom 1040, height 600, body 560. At y 1000 the title bar ends at 1040,
    // not past it, so it stays; at y 1100 it ends at 1140, so y becomes 1040 - 600 + 560 = 1000.
    if (window.y() + window.height() - bodyHeight > availableBottom) {
        return QPoint(window.x(), availableBottom - window.height() + bodyHeight);
    }
    return window.topLeft();
}

std::optional<QPoint> TitleBarSnap::position(const QRect& window, int bodyHeight)
{
    QList<Screen> screens;
    int primary = -1;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (QScreen* screen : all) {
        if (screen == QGuiApplication::primaryScreen()) {
            primary = screens.size();
        }
        screens.append({ screen->geometry(), screen->availableGeometry() });
    }
    return position(window, bodyHeight, screens, primary);
}
