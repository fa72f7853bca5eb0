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
