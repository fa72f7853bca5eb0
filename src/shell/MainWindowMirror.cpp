// The main window's mirroring: the connected page, mirror start, stop, pause and resume, answers, invitations
// and the received streams.
#include "shell/MainWindow.h"

#include <QWidget>

QWidget* MainWindow::createConnectedWidget()
{
    // Stands in for the connected page until it is built here.
    auto* page = new QWidget(this);
    page->setObjectName("connectedPage");
    page->setFixedSize(kPageWidth, kPageHeight);
    return page;
}

void MainWindow::connectMirrorSignals() { }

void MainWindow::connectVideoControlSignals() { }

void MainWindow::closeConnectFailedBox() { }
