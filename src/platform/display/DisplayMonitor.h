#pragma once

#include <QString>

// One active display in physical pixels, placed in the desktop's global coordinates.
struct DisplayMonitor
{
    QString name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
};
