#pragma once

#include <string>

// Where the simulated receivers stand: this computer's own IPv4 address on its local network, so that the
// connect screen (which accepts only receivers on its own /24) lists them. OSTREVA_SIM_ADDRESS moves them
// (tests and benchmarks put them on loopback, so that nothing they serve or fetch leaves this computer).
class SimHostAddress
{
public:
    static constexpr const char* kFallback = "127.0.0.1";
    static constexpr const char* kEnvironmentVariable = "OSTREVA_SIM_ADDRESS";

    // The variable when set; else the first up, non-loopback IPv4 interface that is not a container or virtual bridge;
    // else the fallback.
    static std::string find();
    // Interfaces whose names mark them as virtual plumbing rather than the computer's network.
    static bool isVirtualInterface(const std::string& name);
};
