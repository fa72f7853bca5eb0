#pragma once

typedef struct _XDisplay Display;

// The one RandR version check: monitors (what the desktop shows as separate screens) need RandR 1.5.
class X11Randr
{
public:
    static constexpr int kMonitorsMajor = 1;
    static constexpr int kMonitorsMinor = 5;

    static bool hasMonitors(Display* display);
};
