/*
 * Answers questions about the local network. Address work is delegated to InterfaceWalk, a
 * WifiChecker polls on a timer in its own thread, and change signals are forwarded. The deprecated
 * QNetworkConfigurationManager supplies system change events, which is why deprecation warnings
 * are silenced for the whole file. getCurrentNetwork() fills the segment and state that the two
 * getters return, so those getters only show the result of the latest call.
 */
#include "services/NetWorkManager.h"

#include "platform/PlatformLayer.h"
#include "services/InterfaceWalk.h"
#include "services/WifiChecker.h"

#include <QThread>
#include <QTimer>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

constexpr int kQuadParts = 4;
constexpr int kMaxOctet = 255;

} // namespace

NetWorkManager::NetWorkManager(QObject* parent)
    : QObject(parent)
    , m_configurationManager(new QNetworkConfigurationManager(this))
{
    // A direct connection re-emits on whichever thread the configuration manager signals from.
    connect(
        m_configurationManager, &QNetworkConfigurationManager::configurationChanged, this,
        [this](const QNetworkConfiguration& config) { emit signNetWorkChanged(config); }, Qt::DirectConnection);
}

NetWorkManager::~NetWorkManager()
{
    // requestInterruption() lets a running check stop early, quit() ends the thread's loop, and
    // wait() blocks until it exits. The finished connections then delete the timer and the
    // checker.
    if (m_checkerThread) {
        m_checkerThread->requestInterruption();
        m_checkerThread->quit();
        m_checkerThread->wait();
    }
}

void NetWorkManager::initWifiChecker()
{
    // A second call does nothing, so only one watcher thread ever exists.
    if (m_checkerThread) {
        return;
    }
    m_checkerThread = new QThread(this);
    // Created without a parent so it can be moved to the thread; it is deleted when the thread
    // finishes.
    m_checker = new WifiChecker();
    m_checker->moveToThread(m_checkerThread);
    // The first check runs as soon as the thread starts instead of waiting one interval.
    connect(m_checkerThread, &QThread::started, m_checker, &WifiChecker::doChecking);
    // Our own detection of a configuration change; queued in the order emitted, so it reaches the window
    // before the same poll's Wi-Fi report.
    connect(
        m_checker, &WifiChecker::interfacesChanged, this, [this] { emit signNetWorkChanged(QNetworkConfiguration()); });
    // Connects signal to signal, so Wi-Fi reports are passed on unchanged.
    connect(m_checker, &WifiChecker::wifiStateChanged, this, &NetWorkManager::signWifiStateChanged);

    // Created without a parent so it can be moved to the worker thread; its deletion is tied to
    // the thread finishing.
    auto* timer = new QTimer();
    connect(timer, &QTimer::timeout, m_checker, &WifiChecker::doChecking);
    timer->moveToThread(m_checkerThread);
    m_checkerThread->start(QThread::InheritPriority);
    // A timer starts only from its own thread.
    QMetaObject::invokeMethod(
        timer, [timer, intervalMs = m_pollIntervalMs] { timer->start(intervalMs); }, Qt::QueuedConnection);
    connect(m_checkerThread, &QThread::finished, timer, &QObject::deleteLater);
    connect(m_checkerThread, &QThread::finished, m_checker, &QObject::deleteLater);
}

QString NetWorkManager::getCurrentNetwork()
{
    return InterfaceWalk::currentNetwork(*PlatformLayer::network(), &m_networkSegment, &m_networkState);
}

QString NetWorkManager::getcurrentNetworkSegment() const
{
    return m_networkSegment;
}

bool NetWorkManager::checkCurrentNetworkSate() const
{
    return m_networkState;
}

bool NetWorkManager::isValidIp(const QString& ip)
{
    // KeepEmptyParts makes "1..2.3" yield an empty part, which is then rejected.
    const QStringList parts = ip.split('.', Qt::KeepEmptyParts);
    if (parts.size() != kQuadParts) {
        return false;
    }
    for (const QString& part : parts) {
        // Leading zeros are refused: "01" fails, while "0" passes.
        if (part.isEmpty() || (part.size() > 1 && part.startsWith('0'))) {
            return false;
        }
        for (const QChar c : part) {
            // Checking digits first rejects text such as "+1" or " 1" that toInt() would otherwise
            // accept.
            if (c < '0' || c > '9') {
                return false;
            }
        }
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > kMaxOctet) {
            return false;
        }
    }
    return true;
}

bool NetWorkManager::isSameSubnet(const QString& first, const QString& second)
{
    const QStringList a = first.split('.', Qt::KeepEmptyParts);
    const QStringList b = second.split('.', Qt::KeepEmptyParts);
    return a.size() == kQuadParts && b.size() == kQuadParts && a.mid(0, 3) == b.mid(0, 3);
}

QString NetWorkManager::getLocalIpAddress()
{
    return InterfaceWalk::localIpAddress(PlatformLayer::network()->allInterfaces());
}

QString NetWorkManager::getCurrentNetworkPrefix()
{
    // value(0) returns an empty string when there are no prefixes.
    return getCurrentNetworkPrefixes().value(0);
}

QStringList NetWorkManager::getCurrentNetworkPrefixes()
{
    return InterfaceWalk::networkPrefixes(PlatformLayer::network()->allInterfaces());
}

bool NetWorkManager::isOnLocalNetwork(const QString& ip)
{
    const QStringList parts = ip.split('.', Qt::KeepEmptyParts);
    if (parts.size() != kQuadParts) {
        return false;
    }
    const QStringList network = parts.mid(0, 3);
    for (const QString& prefix : getCurrentNetworkPrefixes()) {
        // A prefix such as "192.168.1." splits into "192", "168", "1" and "", so its first three
        // parts line up with those of the address.
        if (prefix.split('.', Qt::KeepEmptyParts).mid(0, 3) == network) {
            return true;
        }
    }
    return false;
}

QT_WARNING_POP
