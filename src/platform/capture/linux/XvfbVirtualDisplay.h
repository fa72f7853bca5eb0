#pragma once

#include "platform/capture/VirtualDisplay.h"

#include <sys/types.h>

// A private Xvfb server of its own size as the extra display: trivial to create and remove, and capturable
// like any X display. Used where the main X server cannot grow (Xvfb itself) and by tests and benchmarks. The
// server ends with the program however the program ends; remove() ends it sooner.
class XvfbVirtualDisplay : public VirtualDisplay
{
public:
    static constexpr int kStartTimeoutMs = 10000;
    static constexpr int kStopTimeoutMs = 5000;

    XvfbVirtualDisplay();
    XvfbVirtualDisplay(int widthPixels, int heightPixels, int widthMm);
    ~XvfbVirtualDisplay() override;
    XvfbVirtualDisplay(const XvfbVirtualDisplay&) = delete;
    XvfbVirtualDisplay& operator=(const XvfbVirtualDisplay&) = delete;

    uint32_t create() override;
    void remove() override;
    bool exists() const override;
    uint32_t displayId() const override;
    bool region(CaptureRegion* region) const override;

    pid_t serverPid() const { return pid_; }

private:
    // The new server's display number, or 0; a server that took display 0 is left running for the caller.
    uint32_t startServer();
    static void stopServer(pid_t pid);
    bool waitForServer(int timeoutMs) const;

    int widthPixels_ = 0;
    int heightPixels_ = 0;
    int widthMm_ = 0;
    pid_t pid_ = -1;
    int displayNumber_ = -1;
};
