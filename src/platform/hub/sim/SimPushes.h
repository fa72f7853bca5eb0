#pragma once

#include "platform/hub/sim/SimOutbox.h"
#include "platform/hub/sim/SimReceivers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

// Held: waiting for a test to release it (SimReceiverProfile::holdPushes); Stopped is final.
enum class SimPushState { Held, Active, Stopped };

// The pushes the program asked for ("mediapusher") and the sources the hub started for them, shared between
// pushes: started for the first user, stopped with the last. Not locked: SimHub calls it under its own lock.
class SimPushes
{
public:
    struct Push
    {
        std::string pusherId;
        std::string localId;
        std::string deviceId;
        std::string asource;
        std::string vsource;
        SimPushState state = SimPushState::Held;
    };

    SimPushes(SimOutbox& outbox, SimReceivers& receivers);

    // "request_pusher": fails at once, before the hub names a pusher, when nobody is connected to the receiver.
    void request(const rapidjson::Value& data);
    // "stop_pusher" by pusher id, else by local id.
    void stop(const rapidjson::Value& data);
    // Everything riding on a receiver's connection ends with it.
    void endFor(const std::string& deviceId);
    int releaseHeld();

    std::vector<Push> all() const;
    const std::map<std::string, int>& sourceUsers() const { return sourceUsers_; }

private:
    void activate(Push& push);
    void end(Push& push);

    SimOutbox& outbox_;
    SimReceivers& receivers_;
    std::vector<Push> pushes_;
    std::map<std::string, int> sourceUsers_;
    uint64_t nextPusher_ = 1;
};
