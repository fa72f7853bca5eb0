#pragma once

// A made-up interface table and Wi-Fi names, installed in place of the system's.
#include "platform/network/INetworkInfo.h"

#include <QMap>
#include <atomic>
#include <mutex>

class FakeNetworkInfo : public INetworkInfo
{
public:
    static const QNetworkInterface::InterfaceFlags kUpRunning;

    // Installs a fresh fake and returns it; uninstall() puts the system's back.
    static std::shared_ptr<FakeNetworkInfo> install();
    static void uninstall();

    static NetworkInterfaceRecord interface(const QString& name, QNetworkInterface::InterfaceType type,
        const QStringList& addresses, const QString& readableName = QString(),
        QNetworkInterface::InterfaceFlags flags = kUpRunning, const QString& hardwareAddress = QString());

    void setInterfaces(const QList<NetworkInterfaceRecord>& interfaces);
    void setWifiName(const QString& interfaceName, const QString& wifiName);
    int wifiLookups() const { return m_wifiLookups; }
    // The longest time limit a Wi-Fi lookup was given so far.
    int longestWifiLimitMs() const { return m_longestWifiLimitMs; }
    int interfaceQueries() const { return m_interfaceQueries; }

    QList<NetworkInterfaceRecord> allInterfaces() const override;
    QString wifiName(const QString& interfaceName, int timeLimitMs) const override;

private:
    mutable std::mutex m_lock;
    QList<NetworkInterfaceRecord> m_interfaces;
    QMap<QString, QString> m_wifiNames;
    mutable std::atomic<int> m_wifiLookups { 0 };
    mutable std::atomic<int> m_longestWifiLimitMs { 0 };
    mutable std::atomic<int> m_interfaceQueries { 0 };
};
