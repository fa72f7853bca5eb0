// The main window's image share: the browser and the compare view.
#include "cast/core/DiZazaDuviri.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "shell/MainWindow.h"
#include "shell/adaptors/ZkControlListener.h"

void MainWindow::createImageBrowsingWidget()
{
    m_imageBrowsingWindow = new imageBrowsingWindow(this);
    m_imageBrowsingWindow->setObjectName("imageBrowsingWindow");
    connect(m_imageBrowsingWindow, &imageBrowsingWindow::signOnCompareStream, this, &MainWindow::onCompareImageStart);
    connect(m_imageBrowsingWindow, &imageBrowsingWindow::signOnEndCompareImage, this, &MainWindow::onCompareImageEnd);
}

void MainWindow::connectImagesSignals()
{
    connect(m_zkControlListener.get(), &ZkControlListener::signOnChangeModerator, this, [this](bool status) {
        if (!status) {
            onImageShareModeratorLost();
        }
    });
}

void MainWindow::onCompareImageStart()
{
    m_isComparingImage = true;
    // The receiver shows the images side by side on its screen; this computer follows on the mirror control window.
    onStartMirrorContrl(true);
    m_imageBrowsingWindow->hide();
    if (m_controlWindow) {
        m_controlWindow->setIsCompareImage(true);
        m_controlWindow->setImageBrowsingWindow(m_imageBrowsingWindow);
    }
}

void MainWindow::onCompareImageEnd()
{
    m_isComparingImage = false;
    if (m_controlWindow) {
        m_controlWindow->setIsCompareImage(false);
    }
    onStopMirrorContrl();
}

void MainWindow::closeImageShare()
{
    // Hidden too: a set still downloading would otherwise open the browser after the connection.
    if (m_imageBrowsingWindow != nullptr) {
        m_imageBrowsingWindow->closeAllWidget();
    }
}

void MainWindow::onImageShareModeratorLost()
{
    if (m_imageBrowsingWindow == nullptr) {
        return;
    }
    const auto images = DiZazaDuviri::getInstance()->getImageEditorManager();
    if (images && !m_connectedDeviceId.empty()) {
        images->shutdown(m_connectedDeviceId);
    }
    m_imageBrowsingWindow->closeAllWidget();
}
