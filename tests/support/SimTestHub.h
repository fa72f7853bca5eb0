#pragma once

#include "platform/hub/sim/SimHub.h"

#include <memory>
#include <string>
#include <vector>

// The process's casting layer, initialised once on the simulated backend, for end-to-end tests.
class SimTestHub
{
public:
    static constexpr int kWaitMs = 5000;
    static constexpr const char* kOwnName = "Laptop";

    // DiZazaDuviri::init() on the "sim" backend with these receivers, then the program's port and name (first
    // call only); returns that backend.
    static std::shared_ptr<SimHub> server(std::vector<SimReceiverProfile> receivers);
    // The connection URL as the connect page builds it for a receiver of the simulated hub.
    static std::string url(const SimHub& sim, int port);
};
