#pragma once

#include <string>

// Where the simulated receivers stand: this computer's own IPv4 address on its local network, so that the
// connect screen (which accepts only receivers on its own /24) lists them.
class SimHostAddress
{
public:
    static constexpr const char* kFallback = "127.0.0.1";

    // The first up, non-loopback IPv4 interface that is not a container or virtual bridge; else the fallback.
    static std::string find();
    // Interfaces whose names mark them as virtual plumbing rather than the computer's network.
    static bool isVirtualInterface(const std::string& name);
};
