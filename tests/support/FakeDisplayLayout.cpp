/*
 * Installs a fixed monitor list into PlatformLayer as the display layout. monitor() builds one
 * entry for that list.
 */
#include "support/FakeDisplayLayout.h"

#include "platform/PlatformLayer.h"

std::shared_ptr<FakeDisplayLayout> FakeDisplayLayout::install(const QList<DisplayMonitor>& monitors)
{
    auto fake = std::make_shared<FakeDisplayLayout>();
    // The list is set before installation, so the very first query sees it.
    fake->m_monitors = monitors;
    PlatformLayer::setDisplay(fake);
    return fake;
}

void FakeDisplayLayout::uninstall()
{
    PlatformLayer::setDisplay(nullptr);
}

DisplayMonitor FakeDisplayLayout::monitor(int x, int y, int width, int height, bool primary)
{
    DisplayMonitor monitor;
    monitor.x = x;
    monitor.y = y;
    monitor.width = width;
    monitor.height = height;
    monitor.primary = primary;
    return monitor;
}
