#pragma once

#include "platform/capture/VirtualDisplay.h"

#include <memory>
#include <vector>

// Tries each way of making the extra display in turn and keeps to the one that worked until it is removed.
class FirstWorkingVirtualDisplay : public VirtualDisplay
{
public:
    explicit FirstWorkingVirtualDisplay(std::vector<std::shared_ptr<VirtualDisplay>> choices);

    uint32_t create() override;
    void remove() override;
    bool exists() const override;
    uint32_t displayId() const override;
    bool region(CaptureRegion* region) const override;

private:
    std::vector<std::shared_ptr<VirtualDisplay>> choices_;
    std::shared_ptr<VirtualDisplay> active_;
};
