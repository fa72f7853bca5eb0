#pragma once

// Polls, on its own thread, whether this computer is on a network and which one.
#include "platform/network/NetworkInterfaceRecord.h"

#include <QList>
#include <QObject>
#include <QString>

class WifiChecker : public QObject
{
    Q_OBJECT

public:
    explicit WifiChecker(QObject* parent = nullptr);

    QString getCurrentNetwork();
    bool checkNetworkConnection();

public slots:
    void doChecking();

signals:
    // The interface table differs from the previous poll's; comes before that poll's Wi-Fi report.
    void interfacesChanged();
    void wifiStateChanged(bool isConnected, QString wifiName);

private:
    bool m_lastConnected = true;
    bool m_tableSeen = false;
    QList<NetworkInterfaceRecord> m_lastTable;
};
