// The main window's image share: the browser and the compare view.
#include "cast/core/DiZazaDuviri.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "collab/image_share/imageBrowsingWindow.h"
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
    m_imageBrowsingWindow->hide();
}

void MainWindow::onCompareImageEnd()
{
    m_isComparingImage = false;
    m_imageBrowsingWindow->show();
}

void MainWindow::closeImageShare()
{
    if (m_imageBrowsingWindow != nullptr && m_imageBrowsingWindow->isVisible()) {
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
