#pragma once
// Mesa's software driver loses small blocks with each OpenGL context it makes, in code without frame pointers, so
// the leak checker cannot tell them from ours. Spans that make contexts run with leak tracking paused by this
// scope; everything made outside it stays checked.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

class LeakTrackingPause
{
public:
    LeakTrackingPause()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~LeakTrackingPause()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    LeakTrackingPause(const LeakTrackingPause&) = delete;
    LeakTrackingPause& operator=(const LeakTrackingPause&) = delete;
};
