#pragma once

// One network interface as plain data, so the address logic runs the same on real and on made-up tables.
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

struct NetworkInterfaceRecord
{
    QString name;
    QString humanReadableName;
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    QNetworkInterface::InterfaceFlags flags;
    QString hardwareAddress;
    QList<QHostAddress> addresses;

    bool has(QNetworkInterface::InterfaceFlag flag) const { return flags.testFlag(flag); }

    bool operator==(const NetworkInterfaceRecord& other) const
    {
        return name == other.name && humanReadableName == other.humanReadableName && type == other.type
            && flags == other.flags && hardwareAddress == other.hardwareAddress && addresses == other.addresses;
    }
    bool operator!=(const NetworkInterfaceRecord& other) const { return !(*this == other); }

    static NetworkInterfaceRecord fromInterface(const QNetworkInterface& interface)
    {
        NetworkInterfaceRecord record;
        record.name = interface.name();
        record.humanReadableName = interface.humanReadableName();
        record.type = interface.type();
        record.flags = interface.flags();
        record.hardwareAddress = interface.hardwareAddress();
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            record.addresses.append(entry.ip());
        }
        return record;
    }
};
