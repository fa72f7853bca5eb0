/*
 * Wraps an ordered list of virtual display backends and uses the first one whose create succeeds.
 * The others are ignored until remove clears the choice.
 */
#include "platform/capture/FirstWorkingVirtualDisplay.h"

FirstWorkingVirtualDisplay::FirstWorkingVirtualDisplay(std::vector<std::shared_ptr<VirtualDisplay>> choices)
    : choices_(std::move(choices))
{
}

uint32_t FirstWorkingVirtualDisplay::create()
{
    // A second create while a display is live returns its id without trying any backend again.
    if (exists()) {
        return displayId();
    }
    for (const auto& choice : choices_) {
        // An id of 0 means this backend failed, so the loop moves on to the next choice.
        if (const uint32_t id = choice->create()) {
            active_ = choice;
            return id;
        }
    }
    // Every backend failed: active_ stays null, so exists is false and displayId is 0.
    return 0;
}

void FirstWorkingVirtualDisplay::remove()
{
    if (active_) {
        active_->remove();
        active_.reset();
    }
}

bool FirstWorkingVirtualDisplay::exists() const
{
    // The chosen backend is asked as well, since its display may have gone away without remove.
    return active_ && active_->exists();
}

uint32_t FirstWorkingVirtualDisplay::displayId() const
{
    return exists() ? active_->displayId() : 0;
}

bool FirstWorkingVirtualDisplay::region(CaptureRegion* region) const
{
    return exists() && active_->region(region);
}
