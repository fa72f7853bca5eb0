#pragma once

#include "platform/display/DisplayMonitor.h"

#include <QList>
#include <optional>

// The display this program calls main: the one that begins at the desktop's origin, else the system's
// primary one, else the first listed.
class MainDisplay
{
public:
    static std::optional<DisplayMonitor> find(const QList<DisplayMonitor>& monitors);
};
