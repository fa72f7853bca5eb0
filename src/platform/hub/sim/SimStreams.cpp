#include "platform/hub/sim/SimStreams.h"

#include "platform/hub/HubInbound.h"

SimStreams::SimStreams(SimOutbox& outbox, SimReceivers& receivers, ScheduleTick scheduleTick)
    : outbox_(outbox)
    , receivers_(receivers)
    , scheduleTick_(std::move(scheduleTick))
{
}

bool SimStreams::start(SimReceiver& receiver, const std::string& vtype)
{
    if (receiver.connectorId.empty()) {
        return false; // the program must know the receiver ("device"/"add") before its stream
    }
    if (receiver.streaming) {
        return true;
    }
    const std::string sinkId = "sink-" + std::to_string(receiver.profile.port) + "-" + std::to_string(nextSink_++);
    receiver.stream = std::make_shared<SimStream>(sinkId, vtype, receiver.profile.stream);
    receiver.streaming = true;
    const uint64_t generation = ++receiver.streamGeneration;
    outbox_.deliverEvent(SimScript::Event::SinkCreated, &receiver, { { "sinkId", sinkId }, { "vtype", vtype } });
    const int intervalMs = receiver.profile.stream.intervalMs;
    if (intervalMs > 0) {
        scheduleTick_(intervalMs, receiver.profile.port, generation);
    }
    return true;
}

void SimStreams::end(SimReceiver& receiver, bool tellProgram)
{
    if (tellProgram) {
        outbox_.deliverEvent(SimScript::Event::SinkRemoved, &receiver, { { "sinkId", receiver.stream->sinkId() } });
    }
    receiver.streaming = false;
    ++receiver.streamGeneration;
}

void SimStreams::closeSink(const std::string& sinkId)
{
    for (auto& entry : receivers_.all()) {
        SimReceiver& receiver = *entry.second;
        if (receiver.streaming && receiver.stream->sinkId() == sinkId) {
            end(receiver, false);
        }
    }
}

bool SimStreams::tick(int port, uint64_t generation)
{
    // Each tick belongs to one stream: once it ends or restarts, older ticks fall through and stop.
    SimReceiver* receiver = receivers_.byPort(port);
    if (receiver == nullptr || !receiver->streaming || receiver->streamGeneration != generation) {
        return false;
    }
    send(*receiver, 1, 1);
    scheduleTick_(receiver->profile.stream.intervalMs, port, generation);
    return true;
}

void SimStreams::send(SimReceiver& receiver, int videoFrames, int audioBuffers)
{
    HubInbound* inbound = outbox_.inbound();
    for (int i = 0; i < videoFrames; ++i) {
        SimStream::VideoFrame frame;
        if (!receiver.stream->nextVideo(frame)) {
            break;
        }
        if (inbound != nullptr) {
            inbound->deliverVideo(std::move(frame.header), std::move(frame.y), std::move(frame.u), std::move(frame.v));
        }
    }
    for (int i = 0; i < audioBuffers; ++i) {
        SimStream::AudioBuffer buffer;
        if (!receiver.stream->nextAudio(buffer)) {
            break;
        }
        if (inbound != nullptr) {
            inbound->deliverAudio(std::move(buffer.header), std::move(buffer.bytes));
        }
    }
}
