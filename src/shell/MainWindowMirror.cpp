// The main window's mirroring: the connected page, mirror start, stop, pause and resume, the receiver's
// answers and invitations, the end of a connection, permission answers and the received streams.
#include "cast/core/DiZazaDuviri.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "cast/mirror/MirroControlManager.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "media/capture/audioSource.h"
#include "media/capture/videoSource.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "media/player/videoControlWidget.h"
#include "media/render/YUVOpenGLWidget.h"
#include "platform/memory/ProcessMemory.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "screens/widgets/CustomMessageBox.h"
#include "services/ConfigManager.h"
#include "services/Utils.h"
#include "shell/MainWindow.h"
#include "shell/MessageBubble.h"
#include "shell/adaptors/LocalRereListener.h"
#include "shell/adaptors/MirroRequestListener.h"
#include "shell/adaptors/MirroResponseListener.h"
#include "shell/adaptors/ZkControlListener.h"
#include "shell/adaptors/mediaPusherListener.h"
#include "shell/adaptors/mediaSinkListener.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QPushButton>
#include <QTimer>

namespace {

// Passed as the first argument of every push request and push invitation made here, with kScreen
// as the second.
constexpr const char* kPlayout = "playout";
// Also matched against a received stream's type: screen streams, and streams with an empty type,
// go to the view and mirror control views.
constexpr const char* kScreen = "screen";
constexpr const char* kCamera = "camera";
// The page's current source name for the extended screen: with it, mirroring captures a virtual
// display and the receiver's remote data is not received.
constexpr const char* kExtendScreen = "extendScreen";
// A third argument of 1 or more makes the capture use the virtual display.
constexpr int kVirtualDisplay = 100;
// Width of the bubble shown when the receiver declines a mirror request.
constexpr int kRefusalToastWidth = 166;
constexpr int kScreenShotToastWidth = 463;
// After the end of a connection, once the threads and windows it used have let go of their buffers.
constexpr int kReturnMemoryDelayMs = 500;

// The name from the settings, sent with mirror requests and invitation answers and shown on the
// connected page.
std::string localName()
{
    return ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
}

// Each call asks the DiZazaDuviri singleton again for the manager; nothing is cached here.
std::shared_ptr<ZkRemoteControlManager> remoteControl()
{
    return DiZazaDuviri::getInstance()->getRemoteControlManager();
}

std::shared_ptr<MediaPusherManager> pusherManager()
{
    return DiZazaDuviri::getInstance()->getMediaPusherManager();
}

// Whether a view currently shows this very stream.
bool shows(YUVOpenGLWidget* view, const std::shared_ptr<MediaSink_PC>& sink)
{
    // Compares shared pointers, so only the very same sink object matches; a null view or a null
    // sink never does.
    return view != nullptr && sink && view->mediaSink() == sink;
}

} // namespace

// Builds the connected page and wires its buttons to the mirror slots; the page's disconnect
// signal is what ends a connection through onConnectionEnded.
QWidget* MainWindow::createConnectedWidget()
{
    m_connectedWidget = new ConnectedWidget(QString(), false, this);
    connect(m_connectedWidget, &ConnectedWidget::volumeChanged, this, [this](bool isOpen) {
        // The volume toggle acts only once a sound source exists; before that a click changes
        // nothing here.
        if (!m_audioSource) {
            return;
        }
        if (isOpen) {
            m_audioSource->resume();
        } else {
            m_audioSource->pause();
        }
    });
    connect(m_connectedWidget, &ConnectedWidget::StartMirrorContrl, this, &MainWindow::mirrorControlRequested);
    // The connect page must already exist for its disconnect to reach the new page; otherwise this
    // link is never made.
    if (m_connectDeviceWidget) {
        connect(m_connectDeviceWidget, &ConnectDeviceWidget::signOnDisConnected, m_connectedWidget,
            &ConnectedWidget::disconnect);
    }
    connect(m_connectedWidget, &ConnectedWidget::mirrorRequestGivenUp, this, &MainWindow::giveUpMirrorRequest);
    connect(m_connectedWidget, &ConnectedWidget::disconnect, this, &MainWindow::onConnectionEnded);
    connect(m_connectedWidget, &ConnectedWidget::signMirror, this, &MainWindow::slot_RequestMirror);
    connect(m_connectedWidget, &ConnectedWidget::stopMirror, this, &MainWindow::slotStopMirror);
    connect(m_connectedWidget, &ConnectedWidget::pauseMirror, this, &MainWindow::slotPauseMirror);
    connect(m_connectedWidget, &ConnectedWidget::resumeMirror, this, &MainWindow::slotResumeMirror);
    // A pusher that closes on its own presses the page's Stop, so the page and slotStopMirror
    // follow it.
    if (m_mediaPusherListener) {
        connect(m_mediaPusherListener.get(), &mediaPusherListener::signOnMediaPuserClosed, m_connectedWidget,
            &ConnectedWidget::on_stopButton_clicked);
    }
    return m_connectedWidget;
}

// A receiver's answer passes through onMirrorAnswer, which drops answers to given-up requests. A
// receiver's own mirror request takes the same path as the page's Mirror button.
void MainWindow::connectMirrorSignals()
{
    connect(
        m_mirroResponseListener.get(), &MirroResponseListener::signOnResponseMirro, this, &MainWindow::onMirrorAnswer);
    connect(
        m_mirroRequestListener.get(), &MirroRequestListener::signOnInviteMirro, this, &MainWindow::slot_OnInviteMirro);
    connect(
        m_mirroRequestListener.get(), &MirroRequestListener::signOnRequestMirro, this, &MainWindow::slot_RequestMirror);
    connect(m_zkControlListener.get(), &ZkControlListener::signOnMirrorControlResponse, this,
        &MainWindow::onControlPermissionAnswer);
    // The same signal also reaches the image share's handler, so losing the moderator role closes
    // the image windows as well as the windows closed here.
    connect(
        m_zkControlListener.get(), &ZkControlListener::signOnChangeModerator, this, &MainWindow::onModeratorChanged);
    connect(m_localRereListener.get(), &LocalRereListener::signOnView, this, &MainWindow::slot_OnView);
    connect(m_mediaSinkListener.get(), &mediaSinkListener::emitOnMediaSinkAdd, this, &MainWindow::onMediaSinkAdd);
    connect(m_mediaSinkListener.get(), &mediaSinkListener::emitOnMediaSinkRemove, this, &MainWindow::onMediaSinkRemove);
    connect(m_mediaPlayerStatusAdaptor.get(), &MediaPlayerStatusAdaptor::emit_onScreenShotResult, this,
        &MainWindow::onScreenShotResult);
}

// New screen streams are also added to this view, and screenshot bubbles open over this window
// while it exists.
void MainWindow::setMirrorControlWindow(QWidget* window, YUVOpenGLWidget* view)
{
    m_mirrorControlWindow = window;
    m_mirrorControlView = view;
}

MirrorInfoWidget* MainWindow::invitePanel() const
{
    return m_invitePanel.data();
}

// The device id is read from the connect page's current choice, after the page is shown and before
// startControlSource; onConnectionEnded later clears that choice.
void MainWindow::slotOnDeviceConnected(std::string deviceName)
{
    m_connectedDeviceName = deviceName;
    m_isConnected = true;
    m_viewButton->show();
    m_shareItemsButton->show();
    showConnectDeviceWidget();
    m_connectedDeviceId = connectPageDeviceId();
    m_connectedWidget->setConnectedDeviceInfo(m_connectedDeviceId, m_connectedDeviceName);
    startControlSource();
}

void MainWindow::showConnectedFailed()
{
    // Built on the first failure only; later failures show the same box again.
    if (!m_connectFailedBox) {
        m_connectFailedBox = new CustomMessageBox(tr("Connect failed"), QIcon(":/res/ic_Connect_failed.png"),
            tr("<span>Please check:</span><br><span>1.If the IP or PIN code is correct;</span><br><span>2.If your "
               "device is connected to the same  network with the</span><br><span>receiver;</span><br><span>3.If "
               "the isolation function of the router is disabled.</span>"),
            this);
    }
    m_connectFailedBox->show();
}

void MainWindow::closeConnectFailedBox()
{
    if (m_connectFailedBox) {
        m_connectFailedBox->close();
    }
}

// Ties a parentless panel to the window's life. If the panel is deleted first, Qt drops this
// connection with it, because the panel is the connection's context object.
void MainWindow::deleteWithWindow(QWidget* panel)
{
    // The window is past its own destructor here: the panel must not call back into it while it goes.
    connect(this, &QObject::destroyed, panel, [this, panel] {
        QObject::disconnect(panel, nullptr, this, nullptr);
        delete panel;
    });
}

void MainWindow::slot_RequestMirror()
{
    // Mirroring and the mirror control window exclude each other, so a request while the window is
    // visible only shows the refusal notice.
    if (isMirrorControlWindowShown()) {
        // One notice at a time; the connection's end closes it too.
        if (m_mirrorRefusalPanel) {
            m_mirrorRefusalPanel->close();
        }
        // Parentless, so it stands on its own; it closes on OK, on the next refusal, or at the
        // connection's end.
        auto* refusal = new MirrorInfoWidget(false, nullptr);
        refusal->initMirrorWaitingWidget(tr("Mirror"),
            tr("We're sorry to inform that 'Mirror' and\n'Mirror control' cannot be turned on at\nthe same time."),
            "OK");
        deleteWithWindow(refusal);
        m_mirrorRefusalPanel = refusal;
        refusal->show();
        return;
    }
    qDebug() << "slot_RequestMirror";
    // No request goes out, and nothing is marked pending, without a receiver.
    if (m_connectedDeviceId.empty()) {
        qDebug() << "slot_RequestMirror: no receiver connected";
        return;
    }
    const std::string name = localName();
    DiZazaDuviri::getInstance()->getMirroControlManager()->requestMirro(m_connectedDeviceId, name);
    // Pending becomes GivenUp on timeout or when the page gives up, and becomes None when an
    // answer is taken.
    m_mirrorRequest = MirrorRequest::Pending;
    m_connectedWidget->showMirrorWaitingWidget(true);
    m_connectedWidget->setDeviceInfo(m_connectedDeviceId, name);

    // The timer is reused: stopping it and dropping its earlier timeout links to this window first
    // means a repeated request restarts one wait and triggers onMirrorWaitOver once, not once per
    // request.
    m_mirrorTimer->stop();
    m_mirrorTimer->setSingleShot(true);
    QObject::disconnect(m_mirrorTimer, &QTimer::timeout, this, nullptr);
    connect(m_mirrorTimer, &QTimer::timeout, this, &MainWindow::onMirrorWaitOver);
    m_mirrorTimer->start(m_mirrorWaitMs);
}

// Counts each expired wait, then marks the request given up so that a late answer is dropped.
void MainWindow::onMirrorWaitOver()
{
    ++m_mirrorWaitsOver;
    giveUpMirrorRequest();
    m_connectedWidget->closeMirrorWaitingWidget();
}

void MainWindow::giveUpMirrorRequest()
{
    // Only a pending request becomes given up; with no request out, the state stays None.
    if (m_mirrorRequest == MirrorRequest::Pending) {
        m_mirrorRequest = MirrorRequest::GivenUp;
    }
}

// Example: a request is sent (Pending), the wait expires (GivenUp), and the receiver then says
// yes: the answer is logged and dropped, and the state stays GivenUp until the next request sets
// Pending.
void MainWindow::onMirrorAnswer(bool isPermitted)
{
    if (m_mirrorRequest == MirrorRequest::GivenUp) {
        qDebug() << "mirror answer to a request given up: ignored";
        return;
    }
    m_mirrorRequest = MirrorRequest::None;
    slot_OnResponseMirro(isPermitted);
}

void MainWindow::slotStopMirror()
{
    // A delayed push request of this run must not go out any more.
    ++m_mirrorRun;
    // With no pusher, the run may still be waiting on the delayed extended-screen push; only then
    // is there a capture to undo.
    if (!m_mediaPusher) {
        if (m_extendPushPending) {
            m_extendPushPending = false;
            // Removes the extended screen made for the run.
            m_videoSource->stop();
        }
        return;
    }
    // The pusher is stopped through the manager before the pointer is dropped, so a second call
    // finds none and only bumps the run number.
    pusherManager()->stopMediaPusher(m_mediaPusher);
    m_mediaPusher.reset();
    m_audioSource->stop();
    m_videoSource->stop();
    stopControlSource();
}

void MainWindow::slotPauseMirror()
{
    m_videoSource->pause();
    // While paused, the receiver's remote input is not taken either.
    remoteControl()->stopReceiveRemoteData();
}

void MainWindow::slotResumeMirror()
{
    m_videoSource->resume();
    // The receiver's touches apply only while the main screen is mirrored.
    if (m_connectedWidget->getCurrentSource() != kExtendScreen) {
        remoteControl()->startReceiveRemoteData();
    }
}

void MainWindow::slot_OnResponseMirro(bool isPermitted)
{
    if (m_connectedDeviceId.empty()) {
        qDebug() << "slot_OnResponseMirro: no receiver connected";
        return;
    }
    // The page learns the answer and its waiting view closes before any early return, so a refusal
    // and an acceptance both clear it.
    m_connectedWidget->setMirrorPermit(isPermitted);
    m_connectedWidget->closeMirrorWaitingWidget();
    if (!isPermitted) {
        MessageBubble::showOnce(tr("Mirror disable"), this, kRefusalToastWidth);
        return;
    }
    // One run at a time: a second push would keep capturing after Stop.
    if (m_connectedWidget->mirrorState() != ConnectedWidget::Idle) {
        qDebug() << "slot_OnResponseMirro: already mirroring";
        return;
    }
    const bool extended = m_connectedWidget->getCurrentSource() == kExtendScreen;
    // Without the extended screen there is nothing to send: the page stays idle and says why.
    if (extended && !m_videoSource->setCaptureScreen(m_extendScreenWidth, m_extendScreenHeight, kVirtualDisplay)) {
        MessageBubble::showOnce(tr("Virtual display creation failed"), this);
        return;
    }
    m_connectedWidget->startMirror(true, QString::fromStdString(localName()));
    if (extended) {
        remoteControl()->stopReceiveRemoteData();
    } else {
        Utils::capture_primary_screen(
            m_mainScreenWidth, m_mainScreenHeight, m_extendScreenWidth, m_extendScreenHeight, m_totalScreenWidth);
        // A third argument of 0 keeps the capture on the real main screen.
        m_videoSource->setCaptureScreen(m_mainScreenWidth, m_mainScreenHeight, 0);
        remoteControl()->startReceiveRemoteData();
    }

    if (!extended) {
        requestMirrorPush();
        return;
    }
    // Marks a run whose push is still to come, so that slotStopMirror knows to stop the video
    // source that created the virtual display.
    m_extendPushPending = true;
    // Example: Stop pressed during the delay raises m_mirrorRun from 4 to 5, so the timer's
    // captured 4 no longer matches and no pusher is requested. A reconnect to another receiver
    // fails the device id check in the same way.
    const quint64 run = m_mirrorRun;
    const std::string deviceId = m_connectedDeviceId;
    QTimer::singleShot(m_extendPushDelayMs, this, [this, run, deviceId] {
        if (run != m_mirrorRun || deviceId != m_connectedDeviceId) {
            qDebug() << "extended screen push: the run has ended";
            return;
        }
        m_extendPushPending = false;
        requestMirrorPush();
    });
}

void MainWindow::requestMirrorPush()
{
    // Replaces m_mediaPusher with the manager's pusher for the connected device; slotStopMirror
    // stops whatever is held here.
    m_mediaPusher = pusherManager()->requestPusher(kPlayout, kScreen, m_connectedDeviceId);
}

// Only the last argument is used: it is passed back unchanged in the answer to the invitation.
void MainWindow::slot_OnInviteMirro(std::string, std::string, std::string, std::string from)
{
    if (m_connectedDeviceId.empty()) {
        qDebug() << "slot_OnInviteMirro: no receiver connected";
        return;
    }
    // With automatic acceptance on, the mirror control window closes first, since both cannot run
    // together. The answer yes is sent and mirroring starts as if the receiver had permitted it.
    if (ConfigManager::instance()->getValue(SettingKey::Invitation).toBool()) {
        closeMirrorControlWindowIfShown();
        m_mirroRequestListener->onInviteRequestToDevice(m_connectedDeviceId, true, localName(), from, "");
        slot_OnResponseMirro(true);
        return;
    }
    // One panel at a time: invitations that arrive while it is shown are dropped without an
    // answer.
    if (m_isInvitePanelShown) {
        return;
    }
    m_isInvitePanelShown = true;
    auto* panel = new MirrorInfoWidget(false, nullptr);
    panel->initMirrorInfoWidget(tr("Invite to share the screen"),
        tr("<span>Moderator is inviting you to share<br> your screen.</span>"), tr("Refuse"), tr("Accept"));
    // Deleted when closed, or with the window if it is still open then.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    deleteWithWindow(panel);
    m_invitePanel = panel;
    // Whatever closes the panel, its destruction clears the flag so the next invitation can show a
    // panel.
    connect(panel, &QObject::destroyed, this, [this] { m_isInvitePanelShown = false; });

    if (m_panelTimeoutMs > 0) {
        panel->setTimeoutMs(m_panelTimeoutMs);
    }
    // The guard turns null once the panel is deleted, so a callback or queued call arriving
    // afterwards does nothing.
    QPointer<MirrorInfoWidget> guard(panel);
    panel->setCallBack([this, guard, from] {
        if (!guard) {
            return;
        }
        const bool accepted = guard->getUserDecision();
        // If the connection ended meanwhile, no decision is sent, but the panel still closes.
        if (!m_connectedDeviceId.empty()) {
            m_mirroRequestListener->onInviteRequestToDevice(m_connectedDeviceId, accepted, localName(), from, "");
            if (accepted) {
                closeMirrorControlWindowIfShown();
                slot_OnResponseMirro(true);
            }
        }
        m_isInvitePanelShown = false;
        guard->close();
    });
    // The panel is the context object, so this link dies with it; the close is queued so that it
    // runs after the cancel signal's emitter returns.
    connect(m_mirroRequestListener.get(), &MirroRequestListener::signOnCancelRequest, panel, [this, guard] {
        if (!guard) {
            return;
        }
        QMetaObject::invokeMethod(
            guard,
            [this, guard] {
                if (guard && guard->isVisible()) {
                    guard->close();
                }
                m_isInvitePanelShown = false;
            },
            Qt::QueuedConnection);
    });
    panel->show();
}

// Closes the panel without sending any answer to the receiver; the flag is reset even when no
// panel exists.
void MainWindow::closeInvitePanelUnanswered()
{
    if (m_invitePanel) {
        m_invitePanel->stopTimer();
        m_invitePanel->close();
    }
    m_isInvitePanelShown = false;
}

void MainWindow::slot_OnView(bool isPermitted)
{
    if (m_connectedDeviceId.empty()) {
        qDebug() << "slot_OnView: no receiver connected";
        return;
    }
    // On permission, the receiver is invited to push its screen and the view starts playing;
    // otherwise the view says it cannot preview.
    if (isPermitted) {
        pusherManager()->invitePush(kPlayout, kScreen, m_connectedDeviceId, "", "");
        viewStreamWidget()->startPlaying();
    } else {
        viewStreamWidget()->showCannotPreview();
    }
}

void MainWindow::onConnectionEnded()
{
    // The hub's report of a disconnect we asked for ends nothing twice.
    if (!m_isConnected) {
        qDebug() << "connection end: nothing connected";
        return;
    }
    // Every piece of connection state is reset before any window closes, so answers arriving while
    // the windows close find nothing pending.
    qApp->setProperty("isModerator", false);
    m_isConnected = false;
    m_connectButton->show();
    m_viewButton->hide();
    m_shareItemsButton->hide();
    m_virtualDevicesButton->hide();
    m_whiteBoardButton->hide();
    m_pendingPermission = PendingPermission::None;
    m_mirrorRequest = MirrorRequest::None;
    // Every panel and dialog the connection opened closes with it, unanswered.
    m_mirrorTimer->stop();
    m_connectedWidget->closeMirrorWaitingWidget();
    closeInvitePanelUnanswered();
    if (m_mirrorRefusalPanel) {
        m_mirrorRefusalPanel->close();
    }
    closePermissionRequests();

    clearConnectPageSelection();
    showConnectDeviceWidget();
    // The service stops before slotStopMirror, which then undoes a pending extended-screen push or
    // stops an active pusher and its sources.
    stopService();
    // Whatever the stop left over (a delayed push, the extended screen) ends with the connection.
    slotStopMirror();
    m_mediaPusher.reset();
    closeMirrorControlWindow();
    closeImageShare();
    if (m_viewStreamWidget) {
        if (m_viewStreamWidget->isShowFullScreen()) {
            m_viewStreamWidget->toggleShowFullScreen();
        }
        m_viewStreamWidget->stopPlaying();
    }
    if (m_videoControlWidget && m_videoControlWidget->isVisible()) {
        m_videoControlWidget->close();
    }
    // With an empty id, the invitation, answer and view handlers return early until the next
    // connection sets it again.
    m_connectedDeviceId.clear();
    // The sound input stays open between mirror runs of one connection, not beyond it.
    if (m_audioSource) {
        m_audioSource->releaseDevice();
    }
    // The check skips the memory return when a new connection came up within the delay.
    QTimer::singleShot(kReturnMemoryDelayMs, this, [this] {
        if (!m_isConnected) {
            ProcessMemory::returnFreePages();
        }
    });
}

void MainWindow::onControlPermissionAnswer(bool isPermit)
{
    // The moderator property follows the answer whether or not a request is still pending.
    qApp->setProperty("isModerator", isPermit);
    if (m_mirrorWaitingWidget) {
        m_mirrorWaitingWidget->stopTimer();
        m_mirrorWaitingWidget->close();
    }
    // The pending kind is read and cleared before emitting, so a handler that makes a new request
    // is not wiped out by the reset.
    const PendingPermission pending = m_pendingPermission;
    m_pendingPermission = PendingPermission::None;
    switch (pending) {
    case PendingPermission::MirrorControl:
        emit mirrorControlPermissionAnswered(isPermit);
        break;
    case PendingPermission::ShareItems:
        emit shareItemsPermissionAnswered(isPermit);
        break;
    case PendingPermission::None:
        // A late answer to a cancelled request opens nothing.
        break;
    }
}

void MainWindow::onModeratorChanged(bool status)
{
    qApp->setProperty("isModerator", status);
    // Gaining the role only updates the property; losing it closes the mirror control and video
    // control windows.
    if (status) {
        return;
    }
    // The image share area shuts the receiver's image player and closes its own windows.
    closeMirrorControlWindow();
    if (m_videoControlWidget) {
        m_videoControlWidget->close();
    }
}

void MainWindow::onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink)
{
    if (!sink) {
        return;
    }
    const std::string type = sink->getInfo().getType();
    // Screen streams go to both the view and the mirror control view; types other than screen,
    // camera or empty are ignored.
    if (type == kScreen || type.empty()) {
        viewStreamWidget()->addMediaSink(sink);
        if (m_mirrorControlView) {
            m_mirrorControlView->addMediaSink(sink);
        }
    } else if (type == kCamera) {
        // Camera streams are added to the camera preview; removal below looks at the virtual
        // devices view.
        cameraPreviewWidget()->addMediaSink(sink);
    }
}

void MainWindow::onMediaSinkRemove(std::shared_ptr<MediaSink_PC> sink)
{
    if (!sink) {
        return;
    }
    // A view's remove closes whatever it shows: only a view showing this stream is asked.
    const std::string type = sink->getInfo().getType();
    if (type == kScreen || type.empty()) {
        if (shows(m_viewStreamWidget, sink)) {
            m_viewStreamWidget->removeMediaSink(sink);
        }
        if (shows(m_mirrorControlView, sink)) {
            m_mirrorControlView->removeMediaSink(sink);
        }
    } else if (type == kCamera) {
        if (shows(m_virtualDevicesStreamWidget, sink)) {
            m_virtualDevicesStreamWidget->removeMediaSink(sink);
        }
    }
}

void MainWindow::onScreenShotResult(QString message)
{
    // A receiver may send an image at any time, with no mirror control window open.
    QWidget* parent = m_mirrorControlWindow ? m_mirrorControlWindow.data() : static_cast<QWidget*>(this);
    MessageBubble::showOnce(message, parent, kScreenShotToastWidth);
}

// A window that exists but is hidden counts as not shown, so a mirror request is then allowed.
bool MainWindow::isMirrorControlWindowShown() const
{
    return m_mirrorControlWindow && m_mirrorControlWindow->isVisible();
}

void MainWindow::closeMirrorControlWindowIfShown()
{
    if (isMirrorControlWindowShown()) {
        // The slot is looked up by name at run time on the stored window; if that window has no
        // invokable of this name, Qt's invokeMethod returns false and nothing closes.
        QMetaObject::invokeMethod(m_mirrorControlWindow, "slot_CloseMirrorControl");
    }
}
