/*
 * Picks the address the simulated receivers use: the environment variable if non-empty, else the
 * first suitable interface, else the fallback.
 */
#include "platform/hub/sim/SimHostAddress.h"

#include "platform/ProgramEnvironment.h"
#include "platform/network/ContainerAdapter.h"

#include <arpa/inet.h>
#include <array>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::string SimHostAddress::find()
{
    const auto chosen = ProgramEnvironment::value(kEnvironmentVariable);
    if (chosen && !chosen->empty()) {
        return *chosen;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // If the interface list cannot be read, the fallback is returned without scanning.
        return kFallback;
    }
    // Interfaces come in system order; the first real one wins, as it does for the connect screen's own check.
    std::string found;
    // The scan stops at the first address found; an entry whose address cannot be formatted leaves
    // found empty and the scan goes on.
    for (ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_name == nullptr) {
            continue;
        }
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0
            || isVirtualInterface(entry->ifa_name)) {
            continue;
        }
        std::array<char, INET_ADDRSTRLEN> text {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr) {
            found = text.data();
        }
    }
    // The list is freed on every path after a successful getifaddrs, including when nothing
    // matched.
    freeifaddrs(list);
    return found.empty() ? kFallback : found;
}

bool SimHostAddress::isVirtualInterface(const std::string& name)
{
    return ContainerAdapter::isContainerAdapter(name);
}
