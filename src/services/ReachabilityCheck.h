#pragma once

// Whether the network is usable: an up and running wired or Wi-Fi interface with an address (container and
// bridge adapters aside), then, when a probe address is configured, a plain GET that must not fail.
#include "platform/network/NetworkInterfaceRecord.h"

#include <QList>
#include <QUrl>

class ReachabilityCheck
{
public:
    static constexpr int kProbeLimitMs = 3000;

    // Any address other than the null one and 127.0.0.1 on such an interface counts.
    static bool hasUsableInterface(const QList<NetworkInterfaceRecord>& interfaces);
    // Waits for the answer in a nested event loop, so other events run meanwhile. A probe still running at
    // the limit has not failed and counts as usable.
    static bool probe(const QUrl& url, int limitMs = kProbeLimitMs);
    // The interface walk over the system's table, then the probe at OSTREVA_PROBE_URL when that is set; without
    // it the walk decides, so a network without a way out stays usable.
    static bool isUsable(int probeLimitMs = kProbeLimitMs);
};
