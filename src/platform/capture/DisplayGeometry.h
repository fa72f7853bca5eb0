#pragma once

#include "platform/capture/CaptureRegion.h"

// Where the main monitor lies on the X display, in device pixels.
class DisplayGeometry
{
public:
    virtual ~DisplayGeometry() = default;
    virtual bool mainDisplayRegion(CaptureRegion* region) = 0;
};
