#pragma once

#include "platform/hub/sim/SimOutbox.h"
#include "platform/hub/sim/SimReceivers.h"

#include <cstdint>
#include <functional>
#include <string>

// The receivers' own streams ("mediasink"): opening and closing them and sending their frames and sound
// buffers, paced by ticks the hub schedules or pumped by a test. Not locked: SimHub calls it under its own
// lock, ticks included.
class SimStreams
{
public:
    // Asks for tick(port, generation) after delayMs on the hub's thread.
    using ScheduleTick = std::function<void(int delayMs, int port, uint64_t generation)>;

    SimStreams(SimOutbox& outbox, SimReceivers& receivers, ScheduleTick scheduleTick);

    // False when the program does not know the receiver yet; true for one already streaming.
    bool start(SimReceiver& receiver, const std::string& vtype);
    // With tellProgram the program hears "mediasink"/"remove"; without, it closed the sink itself.
    void end(SimReceiver& receiver, bool tellProgram);
    // The program closed this sink ("mediasink"/"disconnect").
    void closeSink(const std::string& sinkId);
    // One paced step; false once the stream it belongs to has ended or restarted.
    bool tick(int port, uint64_t generation);
    void send(SimReceiver& receiver, int videoFrames, int audioBuffers);

private:
    SimOutbox& outbox_;
    SimReceivers& receivers_;
    ScheduleTick scheduleTick_;
    uint64_t nextSink_ = 1;
};
