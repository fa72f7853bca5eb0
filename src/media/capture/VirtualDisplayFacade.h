#pragma once

#include "platform/capture/CaptureRegion.h"

#include <cstdint>
#include <memory>
#include <mutex>

class VirtualDisplay;

// The process's one extended screen. Every call holds one lock, so a late stop of an earlier run and the
// creation for the next run never interleave; creating is idempotent and removing without a display is harmless.
class VirtualDisplayFacade
{
public:
    static VirtualDisplayFacade* instance();

    // The backend (the platform's by default); a display made by the previous backend is removed first.
    void setBackend(std::shared_ptr<VirtualDisplay> backend);

    // The display's number, creating it when there is none; 0 when it cannot be made.
    uint32_t create();
    void destroy();
    bool exists() const;
    bool region(CaptureRegion* region) const;

private:
    VirtualDisplayFacade() = default;
    VirtualDisplay* backendLocked() const;

    mutable std::mutex lock_;
    mutable std::shared_ptr<VirtualDisplay> backend_;
};

uint32_t createVirtualDisplay();
void destroyVirtualDisplay();
