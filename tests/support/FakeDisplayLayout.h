#pragma once

// A made-up set of monitors, installed in place of the X server's.
#include "platform/display/IDisplayLayout.h"

#include <memory>

class FakeDisplayLayout : public IDisplayLayout
{
public:
    static std::shared_ptr<FakeDisplayLayout> install(const QList<DisplayMonitor>& monitors);
    static void uninstall();
    static DisplayMonitor monitor(int x, int y, int width, int height, bool primary = false);

    QList<DisplayMonitor> monitors() const override { return m_monitors; }

private:
    QList<DisplayMonitor> m_monitors;
};
