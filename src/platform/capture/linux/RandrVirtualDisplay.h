#pragma once

#include "platform/capture/VirtualDisplay.h"

#include <string>

typedef struct _XDisplay Display;

// The extended screen as an X RandR monitor to the right of everything shown: the framebuffer grows to
// hold it, and its old size comes back when the monitor is removed, at exit and on termination signals.
class RandrVirtualDisplay : public VirtualDisplay
{
public:
    explicit RandrVirtualDisplay(std::string display = {});
    ~RandrVirtualDisplay() override;
    RandrVirtualDisplay(const RandrVirtualDisplay&) = delete;
    RandrVirtualDisplay& operator=(const RandrVirtualDisplay&) = delete;

    uint32_t create() override;
    void remove() override;
    bool exists() const override;
    uint32_t displayId() const override;
    bool region(CaptureRegion* region) const override;

private:
    struct Layout
    {
        std::string display;
        int width = 0;
        int height = 0;
        int widthMm = 0;
        int heightMm = 0;
    };
    static void restore(const Layout& layout);

    std::string display_;
    Layout saved_;
    CaptureRegion region_;
    uint32_t monitorAtom_ = 0;
};
