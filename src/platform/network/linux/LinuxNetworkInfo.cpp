#include "platform/network/linux/LinuxNetworkInfo.h"

#include "platform/network/linux/WifiNameReader.h"

#include <QDir>
#include <QFileInfo>

QList<NetworkInterfaceRecord> LinuxNetworkInfo::allInterfaces() const
{
    QList<NetworkInterfaceRecord> records;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        NetworkInterfaceRecord record = NetworkInterfaceRecord::fromInterface(interface);
        record.type = refinedType(record.name, record.type);
        records.append(record);
    }
    return records;
}

QString LinuxNetworkInfo::wifiName(const QString& interfaceName, int timeLimitMs) const
{
    return WifiNameReader::read(interfaceName, timeLimitMs);
}

QNetworkInterface::InterfaceType LinuxNetworkInfo::refinedType(
    const QString& interfaceName, QNetworkInterface::InterfaceType qtType, const QString& sysNetRoot)
{
    if (qtType != QNetworkInterface::Ethernet && qtType != QNetworkInterface::Unknown) {
        return qtType;
    }
    // A name from the system never holds a separator; anything else is not looked up.
    if (interfaceName.isEmpty() || interfaceName.contains('/') || interfaceName.startsWith('.')) {
        return qtType;
    }
    const QDir device(QDir(sysNetRoot).filePath(interfaceName));
    const bool wireless
        = QFileInfo::exists(device.filePath("wireless")) || QFileInfo::exists(device.filePath("phy80211"));
    return wireless ? QNetworkInterface::Wifi : qtType;
}
