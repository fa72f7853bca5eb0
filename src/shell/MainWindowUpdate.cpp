// The main window's self-update offer, network watch and frame.
#include "cast/search/SearchedDevice.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/TitleBarSnap.h"
#include "services/ReachabilityCheck.h"
#include "shell/MainWindow.h"
#include "shell/MessageBubble.h"
#include "shell/adaptors/deviceSearchedListener.h"
#include "update/AboutWidget.h"
#include "update/AppVersion.h"
#include "update/DlgChooseUpdate.h"
#include "update/UpdateManager.h"
#include "update/UpdateRecord.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kFrameRadius = 10;
constexpr int kFramePenWidth = 3;
constexpr int kFrameAlpha = 40;
constexpr int kUpdateBubbleWidth = 260;

} // namespace

void MainWindow::checkUpdate()
{
    // A saved download from an earlier run is offered at once, with no new query.
    const UpdateRecord record = UpdateRecord::load();
    m_updateVersion = record.version;
    m_updateFilePath = record.filePath;
    m_isForceUpdate = record.isForceUpdate;
    qDebug() << AppVersion::current();
    if (record.isValid()) {
        showUpdateInfo();
        return;
    }
    m_updateManager->checkForUpdates(AppVersion::current());
    // UniqueConnection keeps repeated calls from connecting the handlers twice.
    connect(
        m_updateManager, &UpdateManager::updateAvailable, this, &MainWindow::onUpdateAvailable, Qt::UniqueConnection);
    connect(
        m_updateManager, &UpdateManager::downloadFinished, this, &MainWindow::onUpdateDownloaded, Qt::UniqueConnection);
}

void MainWindow::showAboutBox()
{
    if (!m_aboutWidget) {
        m_aboutWidget = new AboutWidget(this);
    }
    m_aboutWidget->show();
}

// The update manager's reactions are connected by checkUpdate, once the window is up.
void MainWindow::connectUpdateSignals() { }

void MainWindow::onUpdateAvailable(const QString&, const QString& downloadUrl, bool isForceUpdate)
{
    m_isForceUpdate = isForceUpdate;
    m_updateManager->downloadUpdate(downloadUrl);
}

void MainWindow::onUpdateDownloaded(const QString& filePath, const QString& version, bool isForceUpdate)
{
    // One background download per run; this also ends the About box's reaction until its next check.
    disconnect(m_updateManager, &UpdateManager::updateAvailable, nullptr, nullptr);
    qDebug() << "download finished";
    UpdateRecord record;
    record.version = version;
    record.filePath = filePath;
    // The flag that came with this very download, not whatever the last query said.
    record.isForceUpdate = isForceUpdate;
    // Saved for the next checkUpdate, which finds the record valid and offers it.
    record.save();
}

void MainWindow::showUpdateInfo()
{
    // Search results are held back while the modal offer is open and handed on afterwards.
    holdSearchedDevices();
    m_dlgChooseUpdate->setVersion(m_updateVersion);
    if (m_isForceUpdate) {
        m_dlgChooseUpdate->setForceUpdate();
    }
    QPointer<MainWindow> self(this);
    const int result = m_dlgChooseUpdate->exec();
    // The window may be destroyed during exec's nested loop; if it is, no member is touched.
    if (!self) {
        return;
    }
    releaseSearchedDevices();
    // A declined offer leaves the record and the running program as they are.
    if (result != QDialog::Accepted) {
        return;
    }
    m_updateManager->installPackage(
        m_updateFilePath, m_updateVersion, this, [this](bool started, const QString& failure) {
            if (started) {
                // Asked again: the first request may come before the main event loop runs.
                QTimer::singleShot(kQuitAfterInstallMs, qApp, &QCoreApplication::quit);
                return;
            }
            // On failure the program keeps running and shows the reason.
            showUpdateFailure(failure);
        });
}

void MainWindow::showUpdateFailure(const QString& reason)
{
    // One bubble is made and reused for every failure.
    if (!m_updateBubble) {
        m_updateBubble = new MessageBubble(reason, this);
        m_updateBubble->setObjectName("updateBubble");
        m_updateBubble->setSize(kUpdateBubbleWidth);
    }
    m_updateBubble->setText(reason);
    m_updateBubble->showMessageAtCenter();
}

void MainWindow::holdSearchedDevices()
{
    // No listener, or a hold already running, leaves everything as it is.
    if (!m_deviceSearchedListener || m_isHoldingDevices) {
        return;
    }
    m_isHoldingDevices = true;
    m_heldDevices.clear();
    // disconnect returns true only if the page was connected. The result is kept so release
    // reconnects only in that case.
    m_isPageFedBySearch = m_connectDeviceWidget
        && disconnect(m_deviceSearchedListener.get(), &deviceSearchedListener::onSearched, m_connectDeviceWidget,
            &ConnectDeviceWidget::updataDevice);
    // Each result arriving while held is stored as a QVariant, in arrival order.
    connect(m_deviceSearchedListener.get(), &deviceSearchedListener::onSearched, this, [this](SearchedDevice device) {
        if (m_isHoldingDevices) {
            m_heldDevices.append(QVariant::fromValue(device));
        }
    });
}

void MainWindow::releaseSearchedDevices()
{
    if (!m_isHoldingDevices) {
        return;
    }
    auto* listener = m_deviceSearchedListener.get();
    // Results already on their way to the holder join the queue first.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The page is reconnected before the holder is cut off, so no result falls between the two.
    if (m_isPageFedBySearch) {
        connect(
            listener, &deviceSearchedListener::onSearched, m_connectDeviceWidget, &ConnectDeviceWidget::updataDevice);
    }
    disconnect(listener, &deviceSearchedListener::onSearched, this, nullptr);
    // Runs queued calls to the holder that were posted before the disconnect; the flag is still
    // set, so they are kept too.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_isHoldingDevices = false;
    // Handed over before anything the page's own connection queued meanwhile, so the order is kept.
    const QList<QVariant> held = std::exchange(m_heldDevices, {});
    // If the page was not fed by the search, the held results are dropped.
    if (!m_isPageFedBySearch) {
        return;
    }
    for (const QVariant& device : held) {
        m_connectDeviceWidget->updataDevice(device.value<SearchedDevice>());
    }
}

void MainWindow::checkWifiChange()
{
    // A change reported while the probe waits is looked at once this check is over, not inside it.
    if (m_isWifiCheckRunning) {
        m_isWifiCheckPending = true;
        return;
    }
    // If a check goes on while one is running (for example, from a nested loop during the probe),
    // it only sets the pending flag, and the loop here runs once more. A window destroyed
    // meanwhile ends the loop without touching members.
    QPointer<MainWindow> self(this);
    m_isWifiCheckRunning = true;
    do {
        m_isWifiCheckPending = false;
        checkWifiChangeOnce();
    } while (self && m_isWifiCheckPending);
    if (self) {
        m_isWifiCheckRunning = false;
    }
}

void MainWindow::checkWifiChangeOnce()
{
    QString name = getCurrentNetwork();
    // During a hotspot switch the new name is reported but not recorded, so it counts as a change
    // again once switching ends.
    if (m_isHotspotSwitching) {
        if (name != m_lastWifiName) {
            notifyUpdateOfNetworkChange();
        }
        return;
    }
    if (name != m_lastWifiName) {
        m_lastWifiName = name;
        notifyUpdateOfNetworkChange();
        qDebug() << "WiFi changed to:" << name;
        changeConnectPageWifiName(name);
    }
    QPointer<MainWindow> self(this);
    // The probe may wait up to kProbeLimitMs, so the window is checked again afterwards.
    const bool usable = ReachabilityCheck::isUsable(kProbeLimitMs);
    if (!self || usable == m_hasNetwork) {
        return;
    }
    setNetworkUsable(usable);
    // Read again, as the network may have changed during the probe.
    name = getCurrentNetwork();
    // The page switch is queued, so it runs after this check.
    QMetaObject::invokeMethod(
        this, [this, usable, name] { onNetworkUsabilityChanged(usable, name); }, Qt::QueuedConnection);
}

void MainWindow::onNetworkUsabilityChanged(bool usable, const QString& name)
{
    if (usable && m_isNoNetworkPageShown) {
        m_isNoNetworkPageShown = false;
    }
    showConnectDeviceWidget();
    changeConnectPageWifiName(name);
    if (m_connectedWidget) {
        // Emits the connected widget's signal named disconnect.
        emit m_connectedWidget->disconnect();
    }
}

void MainWindow::setNetworkUsable(bool usable)
{
    notifyUpdateOfNetworkChange();
    m_hasNetwork = usable;
    m_isNetworkAvailable = usable;
    // At once, not with the page switch: the discovery restart that follows a change must find the list's
    // state already set.
    setConnectPageNetwork(usable);
}

void MainWindow::notifyUpdateOfNetworkChange()
{
    if (!m_updateManager) {
        return;
    }
    // An empty error and setDownloadStatus(false, true) are passed to the update manager on each
    // network change.
    emit m_updateManager->errorOccurred(QString());
    m_updateManager->setDownloadStatus(false, true);
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, kFrameAlpha), kFramePenWidth));
    // A translucent dark rounded frame, inset by one pixel, is drawn over the window's own
    // painting.
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), kFrameRadius, kFrameRadius);
    // Called on every paint.
    queueDeviceChecks();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    // Maximized and full-screen windows are not repositioned.
    if (isMaximized() || isFullScreen()) {
        QMainWindow::moveEvent(event);
        return;
    }
    const int bodyHeight = centralWidget() ? centralWidget()->height() : 0;
    // An empty result means no screen was found; the base handler is then not called.
    const std::optional<QPoint> position = TitleBarSnap::position(geometry(), bodyHeight);
    if (!position) {
        qWarning() << "无法确定窗口所在的屏幕";
        return;
    }
    if (*position != geometry().topLeft()) {
        // Moving raises another moveEvent, which moves the window again only if the computed
        // position still differs.
        move(*position);
    }
    QMainWindow::moveEvent(event);
}
