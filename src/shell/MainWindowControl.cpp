// The main window's mirror control, receiver control and share items.
#include "collab/senders/control/ControlSource.h"
#include "shell/MainWindow.h"

void MainWindow::connectControlSignals() { }

void MainWindow::createRemoteControlListener() { }

void MainWindow::createControlSource()
{
    m_controlSource = std::make_shared<ControlSource>();
}

void MainWindow::startControlSource()
{
    if (m_controlSource) {
        m_controlSource->startControl(m_connectedDeviceId);
    }
}

void MainWindow::stopControlSource()
{
    if (m_controlSource) {
        m_controlSource->stopControl();
    }
}

void MainWindow::closeMirrorControlWindow() { }

void MainWindow::showShareItemWidget() { }
