#pragma once

#include "platform/capture/VirtualDisplay.h"

#include <atomic>

// A virtual display that only counts: create gives a fixed number (or 0 when told to fail) and region()
// points wherever the test wants, for example at the main display.
class FakeVirtualDisplay : public VirtualDisplay
{
public:
    static constexpr uint32_t kDisplayId = 4242;

    explicit FakeVirtualDisplay(CaptureRegion region = {});

    uint32_t create() override;
    void remove() override;
    bool exists() const override;
    uint32_t displayId() const override;
    bool region(CaptureRegion* region) const override;

    void setFailCreate(bool fail) { failCreate_ = fail; }
    int createdCount() const { return created_; }
    int removedCount() const { return removed_; }

private:
    CaptureRegion region_;
    std::atomic<bool> exists_ { false };
    std::atomic<bool> failCreate_ { false };
    std::atomic<int> created_ { 0 };
    std::atomic<int> removed_ { 0 };
};
