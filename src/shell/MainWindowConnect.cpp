// The main window's connect page: building and wiring it, and the network facts it shows.
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/widgets/CustomMessageBox.h"
#include "services/ConfigManager.h"
#include "shell/MainWindow.h"
#include "shell/adaptors/deviceSearchedListener.h"

#include <QIcon>

namespace {
constexpr const char* kConnectFailedIcon = ":/res/ic_Connect_failed.png";
} // namespace

QWidget* MainWindow::createConnectDeviceWidget()
{
    const std::string ownName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
    auto* page = new ConnectDeviceWidget(this, m_networkName, ownName);
    page->setObjectName("connectPage");
    m_connectDeviceWidget = page;

    // The failure box and the connected page belong to the mirroring area; its slots are used once they exist.
    if (metaObject()->indexOfSlot("showConnectedFailed()") >= 0) {
        connect(page, SIGNAL(emitDeviceConnectFailed(std::string)), this, SLOT(showConnectedFailed()));
    } else {
        connect(page, &ConnectDeviceWidget::emitDeviceConnectFailed, this, [this] { showConnectFailedBox(); });
    }
    if (metaObject()->indexOfSlot("slotOnDeviceConnected(std::string)") >= 0) {
        connect(page, SIGNAL(signOnConnected(std::string)), this, SLOT(slotOnDeviceConnected(std::string)));
    }
    connect(page, &ConnectDeviceWidget::aboutToConnectHotspot, this, [this] { m_isHotspotSwitching = true; });
    if (m_deviceSearchedListener) {
        connect(m_deviceSearchedListener.get(), &deviceSearchedListener::onSearched, page,
            &ConnectDeviceWidget::updataDevice);
    }
    return page;
}

void MainWindow::showConnectFailedBox()
{
    if (!m_connectFailedBox) {
        m_connectFailedBox = new CustomMessageBox(tr("Connect failed"), QIcon(kConnectFailedIcon),
            tr("<span>Please check:</span><br><span>1.If the IP or PIN code is correct;</span><br><span>2.If your "
               "device is connected to the same  network with the</span><br><span>receiver;</span><br><span>3.If "
               "the isolation function of the router is disabled.</span>"),
            this);
    }
    m_connectFailedBox->show();
}

void MainWindow::connectConnectSignals() { }

void MainWindow::updateConnectPageLists(const QString& prefix)
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->updateMydeviceListWidget(prefix);
        m_connectDeviceWidget->updateAlldeviceListWidget(prefix);
    }
}

void MainWindow::updateConnectPageAllDevices(const QString& prefix)
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->updateAlldeviceListWidget(prefix);
    }
}

void MainWindow::changeConnectPageWifiName(const QString& name)
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->changeWifiName(name);
    }
}

void MainWindow::setConnectPageDeviceName(const QString& name)
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->setMyDeviceName(name.toStdString());
    }
}

void MainWindow::clearConnectPageDevices()
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->clearDeviceItemList("All");
    }
}

void MainWindow::disconnectConnectPage()
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->disConnectDevice();
    }
}

void MainWindow::closeConnectPageMessages()
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->closeMsgWidget();
    }
}

std::string MainWindow::connectPageDeviceId() const
{
    return m_connectDeviceWidget ? m_connectDeviceWidget->getDeviceId() : m_connectedDeviceId;
}
