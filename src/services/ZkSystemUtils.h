#pragma once

// Facts about this computer that the update check sends.
#include "platform/network/NetworkInterfaceRecord.h"

#include <QNetworkInterface>
#include <QString>

class ZkSystemUtils
{
public:
    static QString getCpuType();
    static QString getSystemAbi();
    static QString getOsVersion();
    // The hardware address of the first real wired interface, else of the first real wireless one,
    // else "Unknown".
    static QString getMacAddress();
    // Virtual machine, container, tunnel and similar adapters, told by name or by vendor prefix.
    static bool isVirtualAddress(const QNetworkInterface& interface);
    static bool isVirtualAddress(const NetworkInterfaceRecord& interface);
};
