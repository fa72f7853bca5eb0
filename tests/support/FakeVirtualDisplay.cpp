/*
 * Models a single virtual display: create() makes it once and counts that, remove() removes it
 * once and counts that, and queries report it only while it exists.
 */
#include "support/FakeVirtualDisplay.h"

FakeVirtualDisplay::FakeVirtualDisplay(CaptureRegion region)
    : region_(std::move(region))
{
}

uint32_t FakeVirtualDisplay::create()
{
    // A repeated create returns the id without counting again, even when failing is set.
    if (exists_) {
        return kDisplayId;
    }
    if (failCreate_) {
        return 0;
    }
    ++created_;
    exists_ = true;
    return kDisplayId;
}

void FakeVirtualDisplay::remove()
{
    // The exchange makes a second remove() a no-op, so removed_ counts real removals only.
    if (exists_.exchange(false)) {
        ++removed_;
    }
}

bool FakeVirtualDisplay::exists() const
{
    return exists_;
}

uint32_t FakeVirtualDisplay::displayId() const
{
    return exists_ ? kDisplayId : 0;
}

bool FakeVirtualDisplay::region(CaptureRegion* region) const
{
    // An empty region is reported as no region.
    if (!exists_ || region_.isEmpty()) {
        return false;
    }
    *region = region_;
    return true;
}
