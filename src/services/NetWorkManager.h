#pragma once

// Which local network this computer is on: address facts, network-change events and the Wi-Fi watcher.
#include <QObject>
#include <QString>
#include <QStringList>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfiguration>
#include <QNetworkConfigurationManager>

class QThread;
class WifiChecker;

class NetWorkManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 3000;

    explicit NetWorkManager(QObject* parent = nullptr);
    // Stops the watcher thread; a poll in progress gives up its tool at once.
    ~NetWorkManager() override;

    void initWifiChecker();
    // Tests: a shorter poll; takes effect at initWifiChecker.
    void setPollIntervalMs(int intervalMs) { m_pollIntervalMs = intervalMs; }

    QString getCurrentNetwork();
    QString getcurrentNetworkSegment() const;
    bool checkCurrentNetworkSate() const;

    static bool isValidIp(const QString& ip);
    static bool isSameSubnet(const QString& first, const QString& second);
    static QString getLocalIpAddress();
    // The first local network's prefix, with its trailing dot ("192.168.1."); "" without IPv4.
    static QString getCurrentNetworkPrefix();
    // Every real local network's prefix, so a receiver on any of them counts as local.
    static QStringList getCurrentNetworkPrefixes();
    // Whether the first three parts of `ip` match one of those prefixes.
    static bool isOnLocalNetwork(const QString& ip);

signals:
    void signNetWorkChanged(QNetworkConfiguration config);
    void signWifiStateChanged(bool isConnected, QString wifiName);

private:
    int m_pollIntervalMs = kPollIntervalMs;
    QThread* m_checkerThread = nullptr;
    WifiChecker* m_checker = nullptr;
    QString m_networkSegment;
    bool m_networkState = false;
    QNetworkConfigurationManager* m_configurationManager = nullptr;
};

QT_WARNING_POP
