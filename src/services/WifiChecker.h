#pragma once

// Polls, on its own thread, whether this computer is on a network and which one.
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
    void wifiStateChanged(bool isConnected, QString wifiName);

private:
    bool m_lastConnected = true;
};
