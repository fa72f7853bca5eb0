#pragma once

// The one rule for container and virtual bridge adapters (docker, veth, virbr, br-): they carry this computer's
// own plumbing, never a network a receiver can stand on, so nothing that decides whether there is a network, or
// which one, counts them. Plain C++ so that the simulated hub, below Qt, applies the very same rule.
#include <string_view>

class ContainerAdapter
{
public:
    static bool isContainerAdapter(std::string_view interfaceName)
    {
        static constexpr std::string_view kNamePrefixes[] = { "docker", "veth", "virbr", "br-" };
        for (const std::string_view prefix : kNamePrefixes) {
            if (interfaceName.substr(0, prefix.size()) == prefix) {
                return true;
            }
        }
        return false;
    }
};
