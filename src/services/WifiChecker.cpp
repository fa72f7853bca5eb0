/*
 * Polls the platform's network interfaces: each doChecking() reports a changed interface table
 * before the connection state and network name.
 */
#include "services/WifiChecker.h"

#include "platform/PlatformLayer.h"
#include "services/InterfaceWalk.h"

WifiChecker::WifiChecker(QObject* parent)
    : QObject(parent)
{
}

QString WifiChecker::getCurrentNetwork()
{
    return InterfaceWalk::currentNetwork(*PlatformLayer::network(), nullptr, nullptr);
}

bool WifiChecker::checkNetworkConnection()
{
    return InterfaceWalk::hasConnection(PlatformLayer::network()->allInterfaces());
}

void WifiChecker::doChecking()
{
    const QList<NetworkInterfaceRecord> table = PlatformLayer::network()->allInterfaces();
    // The first poll only records the table, so it never signals a change.
    const bool tableChanged = m_tableSeen && table != m_lastTable;
    m_lastTable = table;
    m_tableSeen = true;
    if (tableChanged) {
        emit interfacesChanged();
    }
    const QString name = getCurrentNetwork();
    const bool connected = !name.isEmpty() && checkNetworkConnection();
    // The first poll without a network after a connected one is only noted.
    if (!connected && m_lastConnected) {
        // m_lastConnected starts true, so a first poll without a network is also only noted; the
        // next one reports it.
        m_lastConnected = false;
        return;
    }
    m_lastConnected = connected;
    emit wifiStateChanged(connected, name);
}
