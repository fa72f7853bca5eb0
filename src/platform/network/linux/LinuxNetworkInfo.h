#pragma once

#include "platform/network/INetworkInfo.h"

// Interfaces from Qt, with wireless ones told apart through sysfs (Qt calls them Ethernet here).
class LinuxNetworkInfo : public INetworkInfo
{
public:
    static constexpr const char* kSysNetRoot = "/sys/class/net";

    QList<NetworkInterfaceRecord> allInterfaces() const override;
    QString wifiName(const QString& interfaceName, int timeLimitMs) const override;

    static QNetworkInterface::InterfaceType refinedType(
        const QString& interfaceName, QNetworkInterface::InterfaceType qtType, const QString& sysNetRoot = kSysNetRoot);
};
