#pragma once

#include "platform/display/IDisplayLayout.h"

#include <QSize>
#include <string>

// Monitors of an X server read through RandR on a connection of its own, so it works before Qt is set up and
// always in physical pixels. Capture geometry reads its monitors here too.
class X11DisplayLayout : public IDisplayLayout
{
public:
    // Empty display name: the process's DISPLAY.
    explicit X11DisplayLayout(std::string display = {});

    QList<DisplayMonitor> monitors() const override;

    // Every RandR monitor (none on a server without them) and the whole screen's size; false when the
    // display cannot be reached.
    bool read(QList<DisplayMonitor>* monitors, QSize* screen) const;

private:
    std::string display_;
};
