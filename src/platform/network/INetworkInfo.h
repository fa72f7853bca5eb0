#pragma once

#include "platform/network/NetworkInterfaceRecord.h"

#include <QList>
#include <QString>

// What the system tells about its network interfaces.
class INetworkInfo
{
public:
    virtual ~INetworkInfo() = default;

    // Every interface, in the system's order.
    virtual QList<NetworkInterfaceRecord> allInterfaces() const = 0;
    // The name of the wireless network that interface is joined to; "" when nothing answers within the limit.
    virtual QString wifiName(const QString& interfaceName, int timeLimitMs) const = 0;
};
