/*
 * Reports facts about this machine as strings: the CPU type and ABI as fixed values, the system's
 * readable name from Qt, and one network hardware address. getMacAddress walks the platform
 * layer's interface list, Ethernet before Wi-Fi, and skips loopback interfaces and any that
 * isVirtualAddress flags. The QNetworkInterface overload of isVirtualAddress turns the interface
 * into a NetworkInterfaceRecord and defers to the record overload, which checks fixed word and
 * prefix lists.
 */
#include "services/ZkSystemUtils.h"

#include "platform/PlatformLayer.h"

#include <QSysInfo>

QString ZkSystemUtils::getCpuType()
{
    return QStringLiteral("x86");
}

QString ZkSystemUtils::getSystemAbi()
{
    return QStringLiteral("64");
}

QString ZkSystemUtils::getOsVersion()
{
    return QSysInfo::prettyProductName();
}

QString ZkSystemUtils::getMacAddress()
{
    const QList<NetworkInterfaceRecord> interfaces = PlatformLayer::network()->allInterfaces();
    // The type loop is outside the interface loop, so a Wi-Fi adapter listed before a wired one is
    // passed over until every interface has been checked for Ethernet.
    for (const auto type : { QNetworkInterface::Ethernet, QNetworkInterface::Wifi }) {
        for (const NetworkInterfaceRecord& interface : interfaces) {
            if (interface.type == type && !interface.has(QNetworkInterface::IsLoopBack)
                && !isVirtualAddress(interface)) {
                return interface.hardwareAddress;
            }
        }
    }
    return QStringLiteral("Unknown");
}

bool ZkSystemUtils::isVirtualAddress(const QNetworkInterface& interface)
{
    return isVirtualAddress(NetworkInterfaceRecord::fromInterface(interface));
}

bool ZkSystemUtils::isVirtualAddress(const NetworkInterfaceRecord& interface)
{
    static const char* const kNameContains[]
        = { "virtual", "vmnet", "vbox", "vmware", "tunnel", "loopback", "ppp", "tap", "veth" };
    static const char* const kNameStarts[] = { "docker", "br-" };
    static const char* const kReadableContains[] = { "virtual", "vmware", "virtualbox", "hyper-v" };
    static const char* const kVendorPrefixes[]
        = { "00:05:69", "00:0C:29", "00:50:56", "00:1C:42", "00:03:FF", "00:15:5D" };

    // Both names are lower-cased so the word lists match in any case; the hardware address is
    // compared as given, against upper-case prefixes.
    const QString name = interface.name.toLower();
    const QString readable = interface.humanReadableName.toLower();
    for (const char* word : kNameContains) {
        if (name.contains(QLatin1String(word))) {
            return true;
        }
    }
    for (const char* word : kNameStarts) {
        if (name.startsWith(QLatin1String(word))) {
            return true;
        }
    }
    for (const char* word : kReadableContains) {
        if (readable.contains(QLatin1String(word))) {
            return true;
        }
    }
    for (const char* prefix : kVendorPrefixes) {
        if (interface.hardwareAddress.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}
