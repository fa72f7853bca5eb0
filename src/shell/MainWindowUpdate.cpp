// The main window's self-update offer and network watch.
#include "shell/MainWindow.h"
#include "update/UpdateManager.h"

void MainWindow::checkUpdate() { }

void MainWindow::checkWifiChange() { }

void MainWindow::connectUpdateSignals() { }

void MainWindow::notifyUpdateOfNetworkChange()
{
    if (!m_updateManager) {
        return;
    }
    emit m_updateManager->errorOccurred(QString());
    m_updateManager->setDownloadStatus(false, true);
}
