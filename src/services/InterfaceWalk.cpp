/*
 * Walks the interface records supplied by the platform to answer four questions: the current
 * network's display name, whether any connection exists, one local IPv4 address, and the distinct
 * address prefixes. Each public method filters differently. currentNetwork and hasConnection skip
 * container and bridge adapters, localIpAddress skips only "VMnet" and "vEthernet" names, and
 * networkPrefixes includes virtual adapters again when nothing else qualifies. Only currentNetwork
 * calls back into INetworkInfo beyond the interface list, asking for Wi-Fi names within one shared
 * time limit.
 */
#include "services/InterfaceWalk.h"

#include "platform/network/ContainerAdapter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// The one loopback address these walks compare against; it is also the fallback answer of
// localIpAddress.
const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

bool isUpRunningNotLoopback(const NetworkInterfaceRecord& interface)
{
    return interface.has(QNetworkInterface::IsUp) && interface.has(QNetworkInterface::IsRunning)
        && !interface.has(QNetworkInterface::IsLoopBack);
}

// Collects the prefixes of up, running, non-loopback interfaces, dropping virtual ones when
// `skipVirtual` is set and the given predicate matches.
QStringList prefixesOf(
    const QList<NetworkInterfaceRecord>& interfaces, bool skipVirtual, bool (*isVirtual)(const NetworkInterfaceRecord&))
{
    QStringList prefixes;
    for (const NetworkInterfaceRecord& interface : interfaces) {
        if (!isUpRunningNotLoopback(interface) || (skipVirtual && isVirtual(interface))) {
            continue;
        }
        for (const QHostAddress& address : interface.addresses) {
            const QString text = address.toString();
            // Keeps only IPv4 addresses whose text has a dot, so the cut below always has a dot to
            // end at.
            if (address.protocol() != QAbstractSocket::IPv4Protocol || !text.contains('.')) {
                continue;
            }
            const QString prefix = text.left(text.lastIndexOf('.') + 1);
            // Keeps the first occurrence only, so interface order decides the result's order.
            if (!prefixes.contains(prefix)) {
                prefixes.append(prefix);
            }
        }
    }
    return prefixes;
}

} // namespace

QString InterfaceWalk::currentNetwork(const INetworkInfo& info, QString* segment, bool* connected)
{
    // Started once for the whole walk, so all Wi-Fi name lookups together share kWifiTimeLimitMs
    // rather than each getting its own.
    const QDeadlineTimer wifiDeadline(kWifiTimeLimitMs);
    QString wiredName;
    bool found = false;
    for (const NetworkInterfaceRecord& interface : info.allInterfaces()) {
        // Only IsUp is required here; unlike hasConnection, an interface that is not running is
        // still considered.
        if (!interface.has(QNetworkInterface::IsUp) || isVirtualByReadableName(interface)
            || isContainerOrBridge(interface)) {
            continue;
        }
        if (interface.type != QNetworkInterface::Wifi && interface.type != QNetworkInterface::Ethernet) {
            continue;
        }
        bool wifiAsked = false;
        for (const QHostAddress& address : interface.addresses) {
            if (!isUsableIpv4(address)) {
                continue;
            }
            if (segment) {
                *segment = address.toString().section('.', 0, 2);
            }
            found = true;
            // One question per interface: its other addresses would get the same answer.
            if (interface.type == QNetworkInterface::Wifi && !wifiAsked) {
                wifiAsked = true;
                // Once the deadline has passed, no lookup is made and the name stays empty.
                const int remainingMs = int(wifiDeadline.remainingTime());
                const QString name = remainingMs > 0 ? info.wifiName(interface.name, remainingMs) : QString();
                if (!name.isEmpty()) {
                    // Returns the Wi-Fi name without writing `connected`, which keeps its earlier
                    // value.
                    return name;
                }
            }
            // Only an Ethernet interface supplies this name. A Wi-Fi interface whose lookup gave
            // nothing falls through to the next address or interface.
            if (wiredName.isEmpty() && interface.type == QNetworkInterface::Ethernet) {
                wiredName = interface.humanReadableName;
            }
            if (!wiredName.isEmpty()) {
                if (connected) {
                    *connected = true;
                }
                // An Ethernet interface with a usable address and a non-empty readable name ends
                // the walk with that name.
                return wiredName;
            }
        }
    }
    if (connected) {
        *connected = found;
    }
    // A usable address was found but no name came of it, as with a Wi-Fi interface whose lookup
    // failed, so the generic wired text is returned.
    return found ? wiredConnectionText() : QString();
}

bool InterfaceWalk::hasConnection(const QList<NetworkInterfaceRecord>& interfaces)
{
    for (const NetworkInterfaceRecord& interface : interfaces) {
        if (interface.type != QNetworkInterface::Ethernet && interface.type != QNetworkInterface::Wifi) {
            continue;
        }
        if (isContainerOrBridge(interface)) {
            continue;
        }
        if (!interface.has(QNetworkInterface::IsUp) || !interface.has(QNetworkInterface::IsRunning)) {
            continue;
        }
        for (const QHostAddress& address : interface.addresses) {
            if (!address.isNull() && address != kLoopback) {
                return true;
            }
        }
    }
    return false;
}

QString InterfaceWalk::localIpAddress(const QList<NetworkInterfaceRecord>& interfaces)
{
    QList<NetworkInterfaceRecord> eligible;
    for (const NetworkInterfaceRecord& interface : interfaces) {
        if (isUpRunningNotLoopback(interface) && !interface.name.startsWith(QLatin1String("VMnet"))
            && !interface.name.startsWith(QLatin1String("vEthernet"))) {
            eligible.append(interface);
        }
    }
    const auto firstIpv4 = [](const NetworkInterfaceRecord& interface) {
        for (const QHostAddress& address : interface.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                return address.toString();
            }
        }
        return QString();
    };
    for (const NetworkInterfaceRecord& interface : eligible) {
        // Wireless is judged by names alone, not by the interface type.
        const bool wireless = interface.humanReadableName.contains(QLatin1String("Wi-Fi"))
            || interface.humanReadableName.contains(QLatin1String("WLAN"))
            || interface.name.startsWith(QLatin1String("wlan"));
        const QString address = wireless ? firstIpv4(interface) : QString();
        if (!address.isEmpty()) {
            return address;
        }
    }
    for (const NetworkInterfaceRecord& interface : eligible) {
        const QString address = firstIpv4(interface);
        if (!address.isEmpty()) {
            return address;
        }
    }
    return kLoopback.toString();
}

QStringList InterfaceWalk::networkPrefixes(const QList<NetworkInterfaceRecord>& interfaces)
{
    // If, for example, only a "VMnet" adapter is up, this first pass is empty and the second pass
    // returns that adapter's prefix.
    const QStringList real = prefixesOf(interfaces, true, &isVirtualOrBridge);
    // A machine with nothing but such adapters still gets the plain answer.
    return real.isEmpty() ? prefixesOf(interfaces, false, &isVirtualOrBridge) : real;
}

QString InterfaceWalk::wiredConnectionText()
{
    // Translated under the "NetWorkManager" context, so translations filed under that class apply.
    return QCoreApplication::translate("NetWorkManager", "Wired Connection");
}

bool InterfaceWalk::isVirtualByReadableName(const NetworkInterfaceRecord& interface)
{
    // These are case-insensitive substring checks against the readable name.
    static const char* const kWords[] = { "VMware", "VirtualBox", "Teredo", "Loopback" };
    for (const char* word : kWords) {
        if (interface.humanReadableName.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool InterfaceWalk::isContainerOrBridge(const NetworkInterfaceRecord& interface)
{
    const QByteArray name = interface.name.toUtf8();
    // Converted to UTF-8 only to build the view; `name` outlives the call.
    return ContainerAdapter::isContainerAdapter(std::string_view(name.constData(), size_t(name.size())));
}

bool InterfaceWalk::isVirtualOrBridge(const NetworkInterfaceRecord& interface)
{
    // Virtual machine host adapters, then Linux container and bridge adapters.
    static const char* const kNamePrefixes[] = { "VMnet", "vEthernet" };
    if (isVirtualByReadableName(interface) || isContainerOrBridge(interface)) {
        return true;
    }
    for (const char* prefix : kNamePrefixes) {
        if (interface.name.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

bool InterfaceWalk::isUsableIpv4(const QHostAddress& address)
{
    return !address.isNull() && address != kLoopback && address.protocol() == QAbstractSocket::IPv4Protocol;
}
