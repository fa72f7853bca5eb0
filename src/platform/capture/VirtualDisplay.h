#pragma once

#include "platform/capture/CaptureRegion.h"

#include <cstdint>

// One extra display that the screen input can capture: created on demand, removed when capture of it ends.
// Implementations are not thread-safe; the media layer's facade serialises every call.
class VirtualDisplay
{
public:
    virtual ~VirtualDisplay() = default;
    // The display's number, 0 when it could not be made.
    virtual uint32_t create() = 0;
    virtual void remove() = 0;
    virtual bool exists() const = 0;
    virtual uint32_t displayId() const = 0;
    virtual bool region(CaptureRegion* region) const = 0;
};
