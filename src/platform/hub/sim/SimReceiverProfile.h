#pragma once

#include "platform/hub/sim/SimStreamPlan.h"

#include <map>
#include <string>

// How one simulated receiver is set up. Everything has a default, so a test names only what matters to it.
struct SimReceiverProfile
{
    // A row of the receiver-kind table (SimScript): device type, platform, default name, service type.
    std::string kind = "board";
    std::string name; // empty: the kind's default name
    int port = 0; // 0: the next free port from 9000 up
    std::string sn; // empty: made from the port
    std::string deviceId; // empty: made from the port
    // Non-empty: connecting asks for this session code ("device"/"onNeedCheckSSID") before it completes.
    std::string sessionCode;
    // Non-empty: "ssid_gen"/"decode" of this code answers with the receiver's address.
    std::string decodeCode;
    // Non-empty: the join-code service answers this code with the receiver's address and hotspot.
    std::string joinCode;
    // Answers to the requests of the reply table, by question ("mirro.request" -> "accept", "refuse", "silent").
    std::map<std::string, std::string> answers;
    SimStreamPlan stream = SimStreamPlan::paced();
    // Push requests wait for SimHub::releaseHeldPushes() before they are confirmed.
    bool holdPushes = false;
    // Answers "mdns" searches; a hidden receiver can still be reached by address.
    bool discoverable = true;
    // Non-empty: a sequence of SimScript this receiver plays each time a connection to it completes.
    std::string playOnConnected;
};
