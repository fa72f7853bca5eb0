#pragma once

// The casting layer on the recording hub, started once per process; the hub keeps only the latest texts sent,
// so a long run does not grow.
#include "cast/core/DiZazaDuviri.h"
#include "platform/hub/record/RecordingHub.h"

#include <cstdlib>

namespace bench {

inline void initRecordingCoreOnce()
{
    static const bool done = [] {
        setenv("OSTREVA_HUB", "record", 1);
        DiZazaDuviri::getInstance()->init();
        RecordingHub::current()->setTextKeepLimit(16);
        return true;
    }();
    (void)done;
}

} // namespace bench
