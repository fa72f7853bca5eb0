// The main window's mirror control, receiver control and share items: the moderator request for either
// feature, the mirror control window's life, and the share dialog with the offers it leads to.
#include "cast/control/ZkControlManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "collab/image_share/q_image.h"
#include "collab/remote/ZkRemoteControlListener.h"
#include "collab/senders/control/ControlSource.h"
#include "collab/windows/mirror/AnnotationToolbar.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "media/player/videoControlWidget.h"
#include "media/render/YUVOpenGLWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "services/ConfigManager.h"
#include "services/SettingKey.h"
#include "shell/MainWindow.h"
#include "shell/MessageBubble.h"
#include "shell/adaptors/MirroResponseListener.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <list>

namespace {

// Caps one share at 9 chosen files. A larger choice is refused with a message and nothing is sent.
constexpr int kMaxSharedFiles = 9;
constexpr int kPanelOffsetX = 100;
// A property on the application object, read again on each check. A moderator role lost while a
// dialog is open is therefore seen when it closes.
const char* const kModeratorProperty = "isModerator";
// The same tab name as MainWindow::kTabShareItems, so updateLeftTab recognises it.
const char* const kTabShareItems = "ShareItems";

// The lower-cased suffix of the first chosen file is looked up here and in kMediaSuffixes to pick
// the kind of share. Any other suffix is sent as a single plain file.
const QStringList kImageSuffixes { "jpg", "jpeg", "png", "xpm", "svg", "gif", "bmp" };
const QStringList kMediaSuffixes { "mp4", "avi", "flv", "mov", "mkv", "rmvb", "3gp", "wmv", "mp3", "flac", "wav", "ogg",
    "mpeg", "asf", "wma" };

std::string localName()
{
    return ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
}

bool isModerator()
{
    return qApp->property(kModeratorProperty).toBool();
}

} // namespace

// The listener is registered with the remote control manager, and m_remoteControlListener keeps a
// shared reference to it for the window's lifetime.
void MainWindow::createRemoteControlListener()
{
    m_remoteControlListener = std::make_shared<ZkRemoteControlListener>();
    DiZazaDuviri::getInstance()->getRemoteControlManager()->addRemoteControlListener(m_remoteControlListener);
}

void MainWindow::createControlSource()
{
    m_controlSource = std::make_shared<ControlSource>();
}

// createControlSource must have run first; m_controlSource is used without a check.
void MainWindow::startControlSource()
{
    m_controlSource->startControl(m_connectedDeviceId);
}

void MainWindow::stopControlSource()
{
    m_controlSource->stopControl();
}

void MainWindow::connectControlSignals()
{
    // The mirroring area owns the connected page and the moderator answers; it hands on what is ours.
    connect(this, &MainWindow::mirrorControlRequested, this, &MainWindow::slot_OnRequestMirrorControl);
    connect(this, &MainWindow::mirrorControlPermissionAnswered, this, &MainWindow::onStartMirrorContrl);
    connect(this, &MainWindow::shareItemsPermissionAnswered, this, &MainWindow::slot_OnResponseShareItems);
    // Queued, so the answer is handled in the window's event loop rather than inside the
    // listener's own emit.
    connect(m_mirroResponseListener.get(), &MirroResponseListener::signOnResponseShareItems, this,
        &MainWindow::slot_OnResponseShareItems, Qt::QueuedConnection);
}

// The request is sent first. Without a waiting panel the pending kind is still recorded, but there
// is no panel and no way to cancel. With one, the panel gets a cancel action before being shown.
void MainWindow::requestControlPermission(PendingPermission request, const std::function<void()>& onCancel)
{
    const std::string name = localName();
    DiZazaDuviri::getInstance()->getZkControlManager()->requestPermission(
        m_connectedDeviceId, name, m_connectedDeviceId);
    if (!m_mirrorWaitingWidget) {
        setPendingPermission(request);
        return;
    }
    // name is captured by value, so the cancel carries the same sender name as the request.
    m_mirrorWaitingWidget->setCallBack([this, name, onCancel] {
        DiZazaDuviri::getInstance()->getZkControlManager()->cancelRequestModeratorPermission(
            m_connectedDeviceId, name, m_connectedDeviceId);
        // A late answer must not open what nobody waits for any more.
        setPendingPermission(PendingPermission::None);
        if (onCancel) {
            onCancel();
        }
    });
    setPendingPermission(request);
    // Centred in the window, then shifted 100 px right. For example, an 800-wide window and a
    // 300-wide panel give x = (800 - 300) / 2 + 100 = 350.
    m_mirrorWaitingWidget->move((width() - m_mirrorWaitingWidget->width()) / 2 + kPanelOffsetX,
        (height() - m_mirrorWaitingWidget->height()) / 2);
    m_mirrorWaitingWidget->show();
}

void MainWindow::closePermissionRequests()
{
    // Closing ends the panel's timeout: the receiver that is gone hears no cancel later.
    if (m_mirrorWaitingWidget) {
        m_mirrorWaitingWidget->close();
    }
    if (m_shareDialog) {
        m_shareDialog->reject();
    }
}

void MainWindow::slot_OnRequestMirrorControl()
{
    requestControlPermission(PendingPermission::MirrorControl, nullptr);
}

// Handles the moderator's answer for mirror control: refused, window already open, or window to be
// opened and started.
void MainWindow::onStartMirrorContrl(bool isPermit)
{
    qDebug() << "onStartMirrorContrl";
    m_isMirrorControlPermitted = isPermit;
    if (m_connectedWidget) {
        m_connectedWidget->closeMirrorWaitingWidget();
    }
    if (!isPermit) {
        // A refusal only shows the bubble. The window and control source stay as they are.
        m_messageBubble->showMessageAtCenter();
        return;
    }
    // An open window is brought forward and re-centred instead of being rebuilt, and no new push
    // is invited.
    if (m_controlWindow && m_controlWindow->isVisible()) {
        m_controlWindow->raise();
        m_controlWindow->activateWindow();
        // Logical coordinates, as Qt places windows; the physical screen size is too large once scaled.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // For example, an available area of 1920x1040 at (0,0) and a 1280x720 window place it
            // at (320,160).
            const QRect available = screen->availableGeometry();
            m_controlWindow->move(available.x() + (available.width() - m_controlWindow->width()) / 2,
                available.y() + (available.height() - m_controlWindow->height()) / 2);
        }
        return;
    }
    // Asks the media pusher manager for the connected device's screen push, which the window's
    // view will show.
    DiZazaDuviri::getInstance()->getMediaPusherManager()->invitePush("playout", "screen", m_connectedDeviceId, "", "");
    // The window is made once and reused: onStopMirrorContrl only hides it, so a later permission
    // shows the same window again.
    if (!m_controlWindow) {
        m_controlWindow = new MirrorControlWindow(this);
        m_controlWindow->setControlSource(m_controlSource);
        m_controlWindow->setDeviceId(m_connectedDeviceId);
        m_controlWindow->initMirrorControlWindow();
        connect(m_controlWindow, &MirrorControlWindow::mirrorControlClosed, this, &MainWindow::endMirrorControl);
        // The mirroring area routes the receiver's screen to this view and closes the window on a lost moderator.
        m_mirrorControlWindow = m_controlWindow;
        m_mirrorControlView = m_controlWindow->view();
    }
    // The control source is started on every showing. Both onStopMirrorContrl and endMirrorControl
    // stop it again.
    m_controlSource->startControl(m_connectedDeviceId);
    YUVOpenGLWidget* view = m_controlWindow->view();
    view->setDeviceId(m_connectedDeviceId);
    // The view is prepared and playing before the window appears, so the window never opens on an
    // idle view.
    view->showMask();
    view->startPlaying();
    m_controlWindow->setIsCompareImage(false);
    view->show();
    m_controlWindow->toolbar()->setControl();
    m_controlWindow->show();
}

// Does nothing unless the window is visible, so a repeated stop, or one with no window, is
// harmless.
void MainWindow::onStopMirrorContrl()
{
    if (!m_controlWindow || !m_controlWindow->isVisible()) {
        return;
    }
    m_controlWindow->view()->stopPlaying();
    m_controlWindow->stopService();
    m_controlWindow->hide();
    m_controlSource->stopControl();
}

// Reached through mirrorControlClosed. Unlike onStopMirrorContrl, it neither stops the view's
// playing nor hides the window, since the window is closing itself.
void MainWindow::endMirrorControl()
{
    // The user closed the window: the receiver is released as when mirror control stops from here.
    m_controlWindow->stopService();
    m_controlSource->stopControl();
}

void MainWindow::closeMirrorControlWindow()
{
    if (m_controlWindow) {
        m_controlWindow->close();
    }
}

// Deleting the window also nulls the QPointer copies held in m_mirrorControlWindow and
// m_mirrorControlView.
void MainWindow::releaseMirrorControlWindow()
{
    delete m_controlWindow;
    m_controlWindow = nullptr;
}

// Entry to share items: refused during mirror control, otherwise the tab is switched and
// permission is taken or asked for.
void MainWindow::showShareItemWidget()
{
    if (m_controlWindow && m_controlWindow->isVisible()) {
        MessageBubble::showOnce(tr("Currently in mirror control, unable to share files"), this);
        return;
    }
    // Leaving the View tab first shows the connect page again.
    if (m_currentTab == QLatin1String(kTabView)) {
        showConnectDeviceWidget();
    }
    // The previous tab is remembered so that it is restored once the share dialog ends.
    m_lastTab = m_currentTab;
    m_currentTab = kTabShareItems;
    updateLeftTab(m_currentTab);
    // A moderator already holds the permission, so the dialog opens at once without asking the
    // receiver.
    if (isModerator()) {
        slot_OnResponseShareItems(true);
        return;
    }
    // A cancelled request falls back to the Connect tab, not to m_lastTab, and shows the refusal
    // message.
    requestControlPermission(PendingPermission::ShareItems, [this] {
        m_currentTab = kTabConnect;
        updateLeftTab(m_currentTab);
        MessageBubble::showOnce(tr("Remote device reject to receive files."), this);
    });
}

void MainWindow::slot_OnResponseShareItems(bool isPermitted)
{
    if (m_connectedWidget) {
        m_connectedWidget->closeMirrorWaitingWidget();
    }
    if (!isPermitted) {
        MessageBubble::showOnce(tr("Remote device reject to receive files."), this);
        return;
    }
    // The file manager is started before the user chooses anything, each time permission is
    // granted.
    DiZazaDuviri::getInstance()->getFileManager()->start();
    m_selectedFiles.clear();
    m_currentFileIndex = 0;

    QFileDialog dialog(this, QString(), QString(), QString());
    // Only the names are translated; the patterns stay as the dialog reads them.
    dialog.setNameFilters({ tr("Images") + " (*.png *.jpg *.jpeg *.bmp *.xpm *.svg *.gif)",
        tr("Videos") + " (*.mp4 *.avi *.flv *.mov *.mkv *.rmvb *.3gp *.wmv  *.mpeg  *.asf)",
        tr("Audio") + " (*.mp3 *.wav *.flac *.wma *.ogg)",
        tr("Files") + " (*.txt *.ppt *.pptx *.doc *.docx *.xls *.xlsx *.zip *.pdf *.enbx)" });
    dialog.setWindowTitle(tr("Ostreva"));
    dialog.setWindowIcon(QIcon(":/res/ic_LOGO.png"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The dialog lives on the stack. m_shareDialog points to it only while exec runs, so
    // closePermissionRequests can reject it from a nested event. It is reset before the dialog is
    // destroyed.
    m_shareDialog = &dialog;
    const int answer = dialog.exec();
    m_shareDialog = nullptr;
    if (answer == QDialog::Accepted) {
        // The permission may have been taken away while the dialog was open.
        if (!isModerator()) {
            return;
        }
        m_sharedMediaFiles.clear();
        m_selectedFiles = dialog.selectedFiles();
        // For example, 10 chosen files exceed the cap of 9: the message is shown and nothing is
        // shared.
        if (m_selectedFiles.size() > kMaxSharedFiles) {
            MessageBubble::showOnce(tr("Selected too more,You can only select 9 files at most!"), this);
            return;
        }
        shareSelectedFiles();
    }
    // Reached after a cancelled dialog or a completed share, and restores the tab that was current
    // before sharing.
    m_currentTab = m_lastTab;
    updateLeftTab(m_currentTab);
}

void MainWindow::shareSelectedFiles()
{
    if (m_selectedFiles.isEmpty()) {
        return;
    }
    const std::string receiver = connectPageDeviceId();
    // Mixed selections take the first file's kind.
    const QString suffix = QFileInfo(m_selectedFiles.first()).suffix().toLower();
    if (kImageSuffixes.contains(suffix)) {
        std::list<image> images;
        QList<q_image> shown;
        for (const QString& path : m_selectedFiles) {
            // The same new short id goes to the receiver's list and to the local browser, so both
            // refer to the same image.
            const QString id = ConfigManager::generateShortId();
            images.push_back(image { id.toStdString(), path.toStdString(), QFileInfo(path).fileName().toStdString() });
            QImageReader reader(path);
            // Applies the image's stored orientation, so the local preview is upright.
            reader.setAutoTransform(true);
            shown.append(q_image { id, path, QPixmap::fromImage(reader.read()) });
        }
        DiZazaDuviri::getInstance()->getImageEditorManager()->setImageList(receiver, images);
        m_imageBrowsingWindow->addImages(receiver, shown);
        return;
    }
    if (kMediaSuffixes.contains(suffix)) {
        // A media share restarts at the first file. m_sharedMediaFiles was already cleared after
        // the dialog, so it ends up in the same order as m_selectedFiles.
        m_currentFileIndex = 0;
        std::list<ZkFileInfo> files;
        for (const QString& path : m_selectedFiles) {
            ZkFileInfo file { ConfigManager::generateShortId().toStdString(), path.toStdString(),
                QFileInfo(path).fileName().toStdString() };
            files.push_back(file);
            m_sharedMediaFiles.push_back(file);
        }
        DiZazaDuviri::getInstance()->getFileManager()->setFileList(files, receiver);
        // The player status adaptor and the video control are pointed at the first file; later
        // moves go through slot_OnSendVideoFile.
        m_mediaPlayerStatusAdaptor->setInfo(m_selectedFiles.first().toStdString(), receiver);
        m_videoControlWidget->addAdaptor(m_mediaPlayerStatusAdaptor.get());
        m_videoControlWidget->setFileName(m_sharedMediaFiles.front().id, m_selectedFiles.first());
        return;
    }
    // Any other kind of file is sent directly, and only one at a time. Two or more such files get
    // a message and nothing is sent.
    if (m_selectedFiles.size() == 1) {
        DiZazaDuviri::getInstance()->getFileManager()->sendFile(m_selectedFiles.first().toStdString(), receiver);
        return;
    }
    MessageBubble::showOnce(tr("Selected too more,You can only select 1 files at most!"), this);
}

// m_currentFileIndex indexes m_selectedFiles and m_sharedMediaFiles together, which match position
// for position after a media share.
void MainWindow::slot_OnSendVideoFile()
{
    // After an image or document share the media list is empty: only an index within both lists is used.
    if (m_currentFileIndex < 0 || m_currentFileIndex >= m_selectedFiles.size()
        || m_currentFileIndex >= int(m_sharedMediaFiles.size())) {
        return;
    }
    const QString path = m_selectedFiles.at(m_currentFileIndex);
    const std::string receiver = connectPageDeviceId();
    const std::string& id = m_sharedMediaFiles[size_t(m_currentFileIndex)].id;
    DiZazaDuviri::getInstance()->getFileManager()->setPreviewFile(id, receiver);
    m_mediaPlayerStatusAdaptor->setInfo(path.toStdString(), receiver);
    m_videoControlWidget->addAdaptor(m_mediaPlayerStatusAdaptor.get());
    m_videoControlWidget->setFileName(id, path);
}

void MainWindow::connectVideoControlSignals()
{
    connect(m_videoControlWidget, &videoControlWidget::onPlayPrevious, this, &MainWindow::previewPreviousFile);
    connect(m_videoControlWidget, &videoControlWidget::onPlayNext, this, &MainWindow::previewNextFile);
    connect(m_videoControlWidget, &videoControlWidget::onChangePlayIndex, this, &MainWindow::previewFile);
}

void MainWindow::previewPreviousFile()
{
    // Stops at the first file: from index 0 it stays at 0 and the first file is sent again.
    m_currentFileIndex = std::max(0, m_currentFileIndex - 1);
    slot_OnSendVideoFile();
}

void MainWindow::previewNextFile()
{
    // Clamped to the last file. With 3 files, index 2 stays 2. With none, min gives -1, max turns
    // it into 0, and slot_OnSendVideoFile then returns because 0 is out of range.
    m_currentFileIndex = std::max(0, std::min(m_currentFileIndex + 1, int(m_selectedFiles.size()) - 1));
    slot_OnSendVideoFile();
}

void MainWindow::previewFile(std::string id)
{
    // An id not in the list selects no file.
    m_currentFileIndex = -1;
    for (size_t i = 0; i < m_sharedMediaFiles.size(); ++i) {
        if (m_sharedMediaFiles[i].id == id) {
            m_currentFileIndex = int(i);
            break;
        }
    }
    slot_OnSendVideoFile();
}
