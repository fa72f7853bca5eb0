// The main window's connect page: building and wiring it, and the network facts it shows.
#include "screens/connect/ConnectDeviceWidget.h"
#include "services/ConfigManager.h"
#include "shell/MainWindow.h"
#include "shell/adaptors/deviceSearchedListener.h"

#include <QStackedWidget>

// The page is built with the configured device name, and it is stored in m_connectDeviceWidget
// before being returned, which is what turns the connect-page helpers below from no-ops into
// calls.
QWidget* MainWindow::createConnectDeviceWidget()
{
    const std::string ownName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
    // Made inside the page stack it joins: moving it there afterwards would restyle every remembered row again.
    auto* page = new ConnectDeviceWidget(m_stackedWidget, m_networkName, ownName);
    page->setObjectName("connectPage");
    // The page starts with the window's current network usability. Later changes reach it only
    // through setConnectPageNetwork.
    page->setNetworkAvailable(m_isNetworkAvailable);
    m_connectDeviceWidget = page;

    connect(page, &ConnectDeviceWidget::emitDeviceConnectFailed, this, [this] { showConnectedFailed(); });
    connect(page, &ConnectDeviceWidget::signOnConnected, this, &MainWindow::slotOnDeviceConnected);
    // The page announces a hotspot switch before it starts one. The window records this in
    // m_isHotspotSwitching so the coming network change can be told apart from an ordinary loss.
    connect(page, &ConnectDeviceWidget::aboutToConnectHotspot, this, [this] { m_isHotspotSwitching = true; });
    // Discovery results reach the page only if the listener already exists when the page is made.
    // Otherwise the page receives no onSearched updates from this connection.
    if (m_deviceSearchedListener) {
        connect(m_deviceSearchedListener.get(), &deviceSearchedListener::onSearched, page,
            &ConnectDeviceWidget::updataDevice);
    }
    return page;
}

// Left empty: the connect page's connections are all made in createConnectDeviceWidget, as the
// page is built.
void MainWindow::connectConnectSignals() { }

// Refreshes both the remembered-device list and the all-device list for the same network prefix.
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

void MainWindow::setConnectPageNetwork(bool available)
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->setNetworkAvailable(available);
    }
}

void MainWindow::clearConnectPageSelection()
{
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->clearRowSelection();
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

// Before the page exists, this falls back to the id recorded by the window for the connected
// device.
std::string MainWindow::connectPageDeviceId() const
{
    return m_connectDeviceWidget ? m_connectDeviceWidget->getDeviceId() : m_connectedDeviceId;
}
