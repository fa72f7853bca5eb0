/*
 * Picks the main display in one pass. The first monitor at (0, 0) wins at once; otherwise the
 * first one marked primary wins; otherwise the first listed; and an empty list gives nothing.
 */
#include "platform/display/MainDisplay.h"

std::optional<DisplayMonitor> MainDisplay::find(const QList<DisplayMonitor>& monitors)
{
    const DisplayMonitor* primary = nullptr;
    for (const DisplayMonitor& monitor : monitors) {
        if (monitor.x == 0 && monitor.y == 0) {
            return monitor;
        }
        if (monitor.primary && !primary) {
            primary = &monitor;
        }
    }
    if (primary) {
        return *primary;
    }
    if (monitors.isEmpty()) {
        return std::nullopt;
    }
    return monitors.first();
}
