// The main window's connect page: building and wiring it, and the network facts it shows.
#include "shell/MainWindow.h"

#include <QWidget>

QWidget* MainWindow::createConnectDeviceWidget()
{
    // Stands in for the connect page until it is built here.
    auto* page = new QWidget(this);
    page->setObjectName("connectPage");
    page->setFixedSize(kPageWidth, kPageHeight);
    return page;
}

void MainWindow::connectConnectSignals() { }

void MainWindow::updateConnectPageLists(const QString&) { }

void MainWindow::updateConnectPageAllDevices(const QString&) { }

void MainWindow::changeConnectPageWifiName(const QString&) { }

void MainWindow::setConnectPageDeviceName(const QString&) { }

void MainWindow::clearConnectPageDevices() { }

void MainWindow::disconnectConnectPage() { }

void MainWindow::closeConnectPageMessages() { }

std::string MainWindow::connectPageDeviceId() const
{
    return m_connectedDeviceId;
}
