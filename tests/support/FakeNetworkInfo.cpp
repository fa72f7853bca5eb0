/*
 * Stands in for the system's network table. Tests fill in interfaces and Wi-Fi names through
 * setters under m_lock, and the overridden queries read them back. Atomics count each query and
 * keep the largest Wi-Fi time limit asked for.
 */
#include "support/FakeNetworkInfo.h"

#include "platform/PlatformLayer.h"

const QNetworkInterface::InterfaceFlags FakeNetworkInfo::kUpRunning
    = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;

std::shared_ptr<FakeNetworkInfo> FakeNetworkInfo::install()
{
    auto fake = std::make_shared<FakeNetworkInfo>();
    PlatformLayer::setNetwork(fake);
    return fake;
}

void FakeNetworkInfo::uninstall()
{
    PlatformLayer::setNetwork(nullptr);
}

NetworkInterfaceRecord FakeNetworkInfo::interface(const QString& name, QNetworkInterface::InterfaceType type,
    const QStringList& addresses, const QString& readableName, QNetworkInterface::InterfaceFlags flags,
    const QString& hardwareAddress)
{
    NetworkInterfaceRecord record;
    record.name = name;
    // An empty readable name falls back to the interface name.
    record.humanReadableName = readableName.isEmpty() ? name : readableName;
    record.type = type;
    record.flags = flags;
    record.hardwareAddress = hardwareAddress;
    for (const QString& address : addresses) {
        // Each string is parsed by QHostAddress, and one that does not parse is kept as a null
        // address.
        record.addresses.append(QHostAddress(address));
    }
    return record;
}

void FakeNetworkInfo::setInterfaces(const QList<NetworkInterfaceRecord>& interfaces)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_interfaces = interfaces;
}

void FakeNetworkInfo::setWifiName(const QString& interfaceName, const QString& wifiName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_wifiNames.insert(interfaceName, wifiName);
}

QList<NetworkInterfaceRecord> FakeNetworkInfo::allInterfaces() const
{
    ++m_interfaceQueries;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_interfaces;
}

QString FakeNetworkInfo::wifiName(const QString& interfaceName, int timeLimitMs) const
{
    ++m_wifiLookups;
    int longest = m_longestWifiLimitMs;
    // Lock-free maximum: a failed compare_exchange_weak reloads longest and retries only while the
    // new limit is still larger. For example, with 500 stored, calls with 2000 and 1000 leave
    // 2000.
    while (timeLimitMs > longest && !m_longestWifiLimitMs.compare_exchange_weak(longest, timeLimitMs)) { }
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wifiNames.value(interfaceName);
}
