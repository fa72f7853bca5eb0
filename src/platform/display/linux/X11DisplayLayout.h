#pragma once

#include "platform/display/IDisplayLayout.h"

// Monitors of the X server named by DISPLAY, read through RandR on a connection of its own, so it works
// before Qt is set up and always in physical pixels.
class X11DisplayLayout : public IDisplayLayout
{
public:
    QList<DisplayMonitor> monitors() const override;
};
