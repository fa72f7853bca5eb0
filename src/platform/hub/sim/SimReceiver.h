#pragma once

#include "platform/hub/sim/SimReceiverProfile.h"
#include "platform/hub/sim/SimScript.h"
#include "platform/hub/sim/SimStream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// One simulated receiver as the hub sees it: its set-up, its connection and its own stream.
struct SimReceiver
{
    SimReceiverProfile profile;
    const SimScript::Kind* kind = nullptr;
    bool present = true;
    std::string connectorId;
    std::string senderName;
    bool connected = false;
    bool awaitingCode = false;
    // How often each reply or initiative row has run for this receiver: its "${seq}".
    std::map<const void*, int64_t> uses;
    std::shared_ptr<SimStream> stream;
    bool streaming = false;
    uint64_t streamGeneration = 0;
};
