#pragma once

#include "platform/capture/DisplayGeometry.h"

#include <string>

// The main monitor, from the display layout's RandR walk: the primary monitor, else the first one that is not
// our virtual display, else the whole root window.
class X11DisplayGeometry : public DisplayGeometry
{
public:
    // Empty display name: the process's DISPLAY.
    explicit X11DisplayGeometry(std::string display = {});

    bool mainDisplayRegion(CaptureRegion* region) override;

private:
    std::string display_;
};
