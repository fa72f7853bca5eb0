// The main window's image share: the browser and the compare view.
#include "shell/MainWindow.h"

void MainWindow::createImageBrowsingWidget() { }

void MainWindow::connectImagesSignals() { }
