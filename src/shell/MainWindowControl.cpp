// The main window's mirror control, receiver control and share items.
#include "shell/MainWindow.h"

void MainWindow::connectControlSignals() { }

void MainWindow::createRemoteControlListener() { }

void MainWindow::createControlSource() { }

void MainWindow::startControlSource() { }

void MainWindow::stopControlSource() { }

void MainWindow::closeMirrorControlWindow() { }

void MainWindow::showShareItemWidget() { }
