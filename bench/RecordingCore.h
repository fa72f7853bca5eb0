#pragma once

// The casting layer on the recording hub, started once per process; the hub keeps only the latest texts sent,
// so a long run does not grow.
#include "cast/core/DiZazaDuviri.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/record/RecordingHub.h"

namespace bench {

inline void initRecordingCoreOnce()
{
    static const bool done = [] {
        // Stood in, not set: the environment must not change once a second thread may run.
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
        DiZazaDuviri::getInstance()->init();
        RecordingHub::current()->setTextKeepLimit(16);
        return true;
    }();
    (void)done;
}

} // namespace bench
