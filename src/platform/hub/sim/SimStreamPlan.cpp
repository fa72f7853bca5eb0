#include "platform/hub/sim/SimStreamPlan.h"

SimStreamPlan SimStreamPlan::paced()
{
    constexpr int kTickMs = 33;
    SimStreamPlan plan;
    plan.video = { { 1280, 720, 150 }, { 853, 479, 90 } };
    // Buffers of one tick's length: 1584 samples at 48 kHz, 1455 at 44.1 kHz.
    plan.audio = { { 48000, 2, 48000 * kTickMs / 1000, 150 }, { 44100, 1, 44100 * kTickMs / 1000, 90 } };
    plan.intervalMs = kTickMs;
    plan.loop = true;
    return plan;
}

SimStreamPlan SimStreamPlan::manual()
{
    SimStreamPlan plan;
    plan.video = { { 64, 36, 3 }, { 33, 17, 2 }, { 1, 1, 1 } };
    plan.audio = { { 48000, 2, 480, 3 }, { 44100, 1, 441, 2 } };
    return plan;
}
