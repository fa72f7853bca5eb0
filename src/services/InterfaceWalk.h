#pragma once

// The address logic over the system's interface list, shared by the network manager and the Wi-Fi watcher.
#include "platform/network/INetworkInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class InterfaceWalk
{
public:
    // All Wi-Fi lookups of one walk together stay within this.
    static constexpr int kWifiTimeLimitMs = 2000;

    // The Wi-Fi name, a wired interface's name or "Wired Connection"; "" without an IPv4 network. `segment`
    // gets the first three octets of the address used; `connected` is set as the network manager keeps it.
    // Container and bridge adapters (ContainerAdapter) are passed over here and in hasConnection, so the main
    // window, the Wi-Fi watcher and the reachability check agree on whether there is a network.
    static QString currentNetwork(const INetworkInfo& info, QString* segment, bool* connected);
    static bool hasConnection(const QList<NetworkInterfaceRecord>& interfaces);
    static QString localIpAddress(const QList<NetworkInterfaceRecord>& interfaces);
    // Each real local network's address prefix ("192.168.1."), in interface order, without repeats.
    static QStringList networkPrefixes(const QList<NetworkInterfaceRecord>& interfaces);
    static QString wiredConnectionText();

private:
    static bool isVirtualByReadableName(const NetworkInterfaceRecord& interface);
    static bool isVirtualOrBridge(const NetworkInterfaceRecord& interface);
    static bool isContainerOrBridge(const NetworkInterfaceRecord& interface);
    static bool isUsableIpv4(const QHostAddress& address);
};
