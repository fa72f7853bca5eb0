#pragma once

#include "platform/display/DisplayMonitor.h"

#include <QList>

// The active displays. Implementations must work before any Qt application object exists, because the
// scale factor is chosen from them.
class IDisplayLayout
{
public:
    static constexpr int kMaxDisplays = 16;

    virtual ~IDisplayLayout() = default;
    // At most kMaxDisplays monitors, in the system's order; empty when no display can be reached.
    virtual QList<DisplayMonitor> monitors() const = 0;
};
