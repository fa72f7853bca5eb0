#pragma once

// The application's one main window: owner of the capture sources, the listener adaptors, the pages and the
// connection state. Its code is split by area (MainWindow<Area>.cpp); each area declares its members in its own
// block below, so people working on different areas rarely touch the same lines.
#include "cast/core/ZkFileInfo.h"
#include "services/LanguageType.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfiguration>
QT_WARNING_POP

class AboutWidget;
class ConnectDeviceWidget;
class ConnectedWidget;
class ControlSource;
class CustomMessageBox;
class CustomTitleBar;
class DlgChooseUpdate;
class LocalRereListener;
class MediaPlayerStatusAdaptor;
class MediaPusher_PC;
class MediaSink_PC;
class MessageBubble;
class MirroRequestListener;
class MirroResponseListener;
class MirrorControlWindow;
class MirrorInfoWidget;
class NetWorkManager;
class QCloseEvent;
class QAction;
class QComboBox;
class QFileDialog;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTranslator;
class SwitchButton;
class UpdateManager;
class YUVOpenGLWidget;
class ZkControlListener;
class ZkEngageListener;
class ZkRemoteControlListener;
class audioSource;
class deviceSearchedListener;
class imageBrowsingWindow;
class inputDialog;
class mediaPusherListener;
class mediaSinkListener;
class videoControlWidget;
class videoSource;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kWindowWidth = 800;
    static constexpr int kWindowHeight = 600;
    static constexpr int kPageWidth = 608;
    static constexpr int kPageHeight = 560;
    static constexpr int kHubPort = 9000;
    // Tab names kept in m_currentTab.
    static constexpr const char* kTabConnect = "Connect";
    static constexpr const char* kTabView = "View";

    explicit MainWindow(QWidget* parent = nullptr);
    // Stops the service, releases the casting layer, writes the settings and drops the sources.
    ~MainWindow() override;

    void initZkRereHub();
    void initMainWindow();
    void stopService();

    void changeLanguage(LanguageType type);
    QString getCurrentNetwork();
    void refresh_UI();

    // The folder sent to the hub library as this program's location: the folder holding the ".app" bundle the
    // executable sits in, or the executable's own folder when it is in no bundle.
    static QString runningPathFor(const QString& applicationDirPath);

    // Read-only state for diagnostics and tests.
    QString networkName() const { return m_networkName; }
    QString networkPrefix() const { return m_networkPrefix; }
    std::shared_ptr<deviceSearchedListener> searchedListener() const { return m_deviceSearchedListener; }

public slots:
    void showConnectDeviceWidget();
    void onConfigurationChanged(const QNetworkConfiguration& config);
    void onWifiStateChanged(bool isConnected, const QString& wifiName);
    void slotChangeDeviceName(QString newDeviceName);

    // ---- shell: start, layout, left bar, network, close (MainWindow.cpp) ----
private:
    void createTitleBar();
    void buildLeftWidget();
    void buildRightWidget();
    QWidget* createUnConnectNetworkWidget();
    void restartSearch();
    void closeFromTitleBar();
    void minimizeFromTitleBar();
    void closeEvent(QCloseEvent* event) override;
    // The device checks (the sound source's loopback device, the virtual camera) ask the sound server and the
    // camera back end for all their devices and may ask the user: they run once, after the window was first
    // drawn.
    void queueDeviceChecks();

    Ui::MainWindow* ui = nullptr;
    QTranslator* m_translator = nullptr;
    // Qt's own texts (file dialogs, standard buttons, context menus), beside ours in Chinese.
    QTranslator* m_qtTranslator = nullptr;
    CustomTitleBar* m_titleBar = nullptr;
    QWidget* m_centralWidget = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    QWidget* m_leftWidget = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_noNetworkPage = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_viewButton = nullptr;
    QPushButton* m_shareItemsButton = nullptr;
    QPushButton* m_virtualDevicesButton = nullptr;
    QPushButton* m_whiteBoardButton = nullptr;
    QPushButton* m_settingsButton = nullptr;
    NetWorkManager* m_netWorkManager = nullptr;
    MessageBubble* m_messageBubble = nullptr;
    MirrorInfoWidget* m_mirrorWaitingWidget = nullptr;
    QTimer* m_mirrorTimer = nullptr;

    std::shared_ptr<videoSource> m_videoSource;
    std::shared_ptr<audioSource> m_audioSource;
    std::shared_ptr<deviceSearchedListener> m_deviceSearchedListener;
    std::shared_ptr<MediaPusher_PC> m_mediaPusher;
    std::shared_ptr<MirroResponseListener> m_mirroResponseListener;
    std::shared_ptr<MirroRequestListener> m_mirroRequestListener;
    std::shared_ptr<ZkControlListener> m_zkControlListener;
    std::shared_ptr<LocalRereListener> m_localRereListener;
    std::shared_ptr<mediaPusherListener> m_mediaPusherListener;
    std::shared_ptr<mediaSinkListener> m_mediaSinkListener;
    std::shared_ptr<MediaPlayerStatusAdaptor> m_mediaPlayerStatusAdaptor;
    std::shared_ptr<ZkEngageListener> m_zkEngageListener;
    videoControlWidget* m_videoControlWidget = nullptr;

    bool m_isNetworkAvailable = false;
    bool m_isConnected = false;
    bool m_isNoNetworkPageShown = false;
    bool m_hasNetwork = false;
    bool m_isHotspotSwitching = false;
    bool m_deviceChecksQueued = false;
    QString m_currentTab = kTabConnect;
    QString m_lastTab = kTabConnect;
    QString m_networkName;
    QString m_lastWifiName;
    QString m_networkPrefix;
    std::string m_connectedDeviceId;
    std::string m_connectedDeviceName;
    int m_mainScreenWidth = 0;
    int m_mainScreenHeight = 0;
    int m_totalScreenWidth = 0;
    int m_extendScreenWidth = 0;
    int m_extendScreenHeight = 0;

    // ---- connect page (MainWindowConnect.cpp) ----
private:
    QWidget* createConnectDeviceWidget();
    void connectConnectSignals();
    // Network facts the connect page shows; no-ops until the page exists.
    void updateConnectPageLists(const QString& prefix);
    void updateConnectPageAllDevices(const QString& prefix);
    void setConnectPageDeviceName(const QString& name);
    void changeConnectPageWifiName(const QString& name);
    // The found receivers go with the network: emptied when it is lost, taken from discovery again once back.
    void setConnectPageNetwork(bool available);
    void clearConnectPageSelection();
    void disconnectConnectPage();
    void closeConnectPageMessages();
    std::string connectPageDeviceId() const;
    QWidget* m_connectPage = nullptr;
    ConnectDeviceWidget* m_connectDeviceWidget = nullptr;

public:
    // For tests.
    ConnectDeviceWidget* connectDeviceWidget() const { return m_connectDeviceWidget; }

    // ---- mirroring (MainWindowMirror.cpp) ----
public:
    static constexpr int kMirrorWaitMs = 15000;
    static constexpr int kExtendPushDelayMs = 2000;
    // The request a control-permission answer belongs to: set by whoever asks, cleared by a cancel or the answer.
    enum class PendingPermission { None, MirrorControl, ShareItems };
    void setPendingPermission(PendingPermission pending) { m_pendingPermission = pending; }
    // The mirror control area names its window and stream view here while they exist (null when gone).
    void setMirrorControlWindow(QWidget* window, YUVOpenGLWidget* view);
    PendingPermission pendingPermission() const { return m_pendingPermission; }

    // Read-only views for tests and benchmarks; the setters shorten the waits in tests.
    ConnectedWidget* connectedWidget() const { return m_connectedWidget; }
    MirrorInfoWidget* invitePanel() const;
    bool isInvitePanelShown() const { return m_isInvitePanelShown; }
    bool hasMediaPusher() const { return static_cast<bool>(m_mediaPusher); }
    const std::string& connectedDeviceId() const { return m_connectedDeviceId; }
    videoSource* screenSource() const { return m_videoSource.get(); }
    int mirrorWaitsOver() const { return m_mirrorWaitsOver; }
    void setMirrorWaitMs(int waitMs) { m_mirrorWaitMs = waitMs; }
    void setExtendPushDelayMs(int delayMs) { m_extendPushDelayMs = delayMs; }
    void setPanelTimeoutMs(int timeoutMs) { m_panelTimeoutMs = timeoutMs; }

public slots:
    void slotOnDeviceConnected(std::string deviceName);
    void showConnectedFailed();
    void slot_RequestMirror();
    void slotStopMirror();
    void slotPauseMirror();
    void slotResumeMirror();
    void slot_OnResponseMirro(bool isPermitted);
    void slot_OnInviteMirro(std::string deviceName, std::string deviceId, std::string connId, std::string from);
    void slot_OnView(bool isPermitted);

signals:
    // Reactions that belong to the mirror control and share-items area, which connects to them.
    void mirrorControlRequested();
    void mirrorControlPermissionAnswered(bool isPermit);
    void shareItemsPermissionAnswered(bool isPermit);

private:
    QWidget* createConnectedWidget();
    void connectMirrorSignals();
    void connectVideoControlSignals();
    void closeConnectFailedBox();
    void onConnectionEnded();
    void onMirrorWaitOver();
    // The receiver's answer to a mirror request; one to a request given up starts nothing.
    void onMirrorAnswer(bool isPermitted);
    void giveUpMirrorRequest();
    void requestMirrorPush();
    void closeInvitePanelUnanswered();
    void onControlPermissionAnswer(bool isPermit);
    void onModeratorChanged(bool status);
    void onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink);
    void onMediaSinkRemove(std::shared_ptr<MediaSink_PC> sink);
    void onScreenShotResult(QString message);
    bool isMirrorControlWindowShown() const;
    void closeMirrorControlWindowIfShown();
    // Parentless panels and windows of any area go with the window, so none outlives it.
    void deleteWithWindow(QWidget* panel);
    ConnectedWidget* m_connectedWidget = nullptr;
    QWidget* m_connectedPage = nullptr;
    CustomMessageBox* m_connectFailedBox = nullptr;
    bool m_isInvitePanelShown = false;
    QPointer<MirrorInfoWidget> m_invitePanel;
    // The notice that mirroring waits for mirror control to end; it has no parent.
    QPointer<MirrorInfoWidget> m_mirrorRefusalPanel;
    PendingPermission m_pendingPermission = PendingPermission::None;
    // The last mirror request: awaiting its answer, or given up (withdrawn by the user or the waiting panel's
    // timeout, or out of time), so that a late answer mirrors nothing the user no longer waits for.
    enum class MirrorRequest { None, Pending, GivenUp };
    MirrorRequest m_mirrorRequest = MirrorRequest::None;
    // Set by the mirror control area while its window exists: its top-level window and stream view.
    QPointer<QWidget> m_mirrorControlWindow;
    QPointer<YUVOpenGLWidget> m_mirrorControlView;
    // Counts mirroring runs; a delayed push request acts only for the run that made it.
    quint64 m_mirrorRun = 0;
    // The extended screen exists but its push is not requested yet.
    bool m_extendPushPending = false;
    int m_mirrorWaitsOver = 0;
    int m_mirrorWaitMs = kMirrorWaitMs;
    int m_extendPushDelayMs = kExtendPushDelayMs;
    // Of the invitation panel; 0: the panel's own.
    int m_panelTimeoutMs = 0;

    // ---- mirror control and receiver control (MainWindowControl.cpp) ----
public:
    MirrorControlWindow* mirrorControlWindow() const { return m_controlWindow; }

public slots:
    void showShareItemWidget();
    void slot_OnRequestMirrorControl();
    void onStartMirrorContrl(bool isPermit);
    void onStopMirrorContrl();
    void slot_OnResponseShareItems(bool isPermitted);
    void slot_OnSendVideoFile();

private:
    void connectControlSignals();
    // Touch reception from the receiver: the listener that turns its touches into local mouse events.
    void createRemoteControlListener();
    void createControlSource();
    void startControlSource();
    void stopControlSource();
    // The window's own close road: it ends control itself.
    void closeMirrorControlWindow();
    // After the service stopped and before the casting layer goes: the view's farewell still reaches the hub.
    void releaseMirrorControlWindow();
    void requestControlPermission(PendingPermission request, const std::function<void()>& onCancel);
    // The connection ended: the permission wait and the share dialog close without an answer.
    void closePermissionRequests();
    void endMirrorControl();
    void shareSelectedFiles();
    // The video control's previous, next and chosen file move along the shared media list.
    void previewPreviousFile();
    void previewNextFile();
    void previewFile(std::string id);
    bool m_isMirrorControlPermitted = false;
    MirrorControlWindow* m_controlWindow = nullptr;
    std::shared_ptr<ControlSource> m_controlSource;
    std::shared_ptr<ZkRemoteControlListener> m_remoteControlListener;
    QStringList m_selectedFiles;
    std::vector<ZkFileInfo> m_sharedMediaFiles;
    int m_currentFileIndex = 0;
    // Open while the user picks what to share.
    QPointer<QFileDialog> m_shareDialog;

    // ---- image share (MainWindowImages.cpp) ----
public:
    // Ends an open image share without a word to the receiver: the connection ended.
    void closeImageShare();

private:
    void createImageBrowsingWidget();
    void connectImagesSignals();
    void onCompareImageStart();
    void onCompareImageEnd();
    // The moderator role was taken away: the receiver hears the share end, then the browser closes.
    void onImageShareModeratorLost();
    imageBrowsingWindow* m_imageBrowsingWindow = nullptr;
    bool m_isComparingImage = false;

    // ---- settings menu, left tabs, view and virtual devices pages (MainWindowSettings.cpp) ----
public:
    static constexpr const char* kTabShareItems = "ShareItems";
    static constexpr const char* kTabVirtualDevices = "virtualDevices";
    // Gives the tab's button its selected look and the four others their normal one; any other name: all normal.
    void updateLeftTab(const QString& tab);
    // The menus as the settings button shows them, for tests.
    QMenu* settingMenu() const { return m_settingMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    QMenu* invitationMenu() const { return m_invitationMenu; }
    inputDialog* renameDialog() const { return m_renameDialog; }
    // The stream views of the view and virtual devices pages, made on first use.
    YUVOpenGLWidget* viewStreamWidget();
    YUVOpenGLWidget* cameraPreviewWidget();

public slots:
    void showViewWidget();
    void showVirtualDevicesWidget();
    void updateVirtualDeviceList(std::string cameraList, std::string microphoneList);
    void showAoubtWidget();
    void onDeviceNameActionTriggered();
    void changeEnglish();
    void changeSimplifiedChinese();
    void whetherToRestart(LanguageType lang);
    void updateLanguageActions();
    void changeAutoAccept();
    void changeNotify();
    void onVirtualAudioCableActionTriggered();
    void slot_OnCameraBtnClicked(bool status);
    void slot_OnMicrophoneBtnClicked(bool status);

private:
    void initSettingMenu();
    QAction* createCustomMenuItem(const QString& text, const QString& icon, QMenu* menu);
    void execSettingMenu();
    // Opens `side` beside the settings menu, `fifths` fifths of the menu's height above the settings button.
    void popupSideMenu(QAction* entry, QAction* otherEntry, QMenu* side, int fifths);
    void openLogFolder();
    // Leaving the connect tab for the view or the virtual devices page ends mirroring and mirror control.
    void leaveConnectTabForReceiverPage();
    void onCameraChosen();
    void requestCameraPush();
    QWidget* createViewWidget();
    QWidget* createVirtualDevicesWidget();
    void onVirtualCameraActionTriggered();
    void connectSettingsSignals();
    void closeSettingsDialogs();
    void closeRenameDialog();
    QWidget* m_viewPage = nullptr;
    YUVOpenGLWidget* m_viewStreamWidget = nullptr;
    QWidget* m_virtualDevicesPage = nullptr;
    YUVOpenGLWidget* m_virtualDevicesStreamWidget = nullptr;
    SwitchButton* m_cameraSwitch = nullptr;
    QComboBox* m_cameraComboBox = nullptr;
    QComboBox* m_microphoneComboBox = nullptr;
    QMenu* m_settingMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_invitationMenu = nullptr;
    QAction* m_languageAction = nullptr;
    QAction* m_invitationAction = nullptr;
    QAction* m_englishAction = nullptr;
    QAction* m_chineseAction = nullptr;
    QAction* m_autoAcceptAction = nullptr;
    QAction* m_notifyAction = nullptr;
    inputDialog* m_renameDialog = nullptr;
    AboutWidget* m_aboutWidget = nullptr;
    QString m_cameraName;
    QString m_microphoneName;

    // ---- self-update and network watch (MainWindowUpdate.cpp) ----
public:
    // Waited for in a nested event loop; a probe still running then counts as usable.
    static constexpr int kProbeLimitMs = 3000;
    static constexpr int kQuitAfterInstallMs = 500;

    void checkUpdate();
    // The About box, made on first use and shown again every later time.
    void showAboutBox();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void checkWifiChange();
    void checkWifiChangeOnce();
    void onNetworkUsabilityChanged(bool usable, const QString& name);
    // The one place a change of usability is taken: both flags, the update manager and the connect page's list.
    void setNetworkUsable(bool usable);
    void connectUpdateSignals();
    void showUpdateInfo();
    void onUpdateAvailable(const QString& version, const QString& downloadUrl, bool isForceUpdate);
    void onUpdateDownloaded(const QString& filePath, const QString& version, bool isForceUpdate);
    void showUpdateFailure(const QString& reason);
    // While the start-up offer is open, discovery results wait here and reach the connect page afterwards.
    void holdSearchedDevices();
    void releaseSearchedDevices();
    // A network change ends any download in progress.
    void notifyUpdateOfNetworkChange();
    UpdateManager* m_updateManager = nullptr;
    DlgChooseUpdate* m_dlgChooseUpdate = nullptr;
    MessageBubble* m_updateBubble = nullptr;
    QString m_updateFilePath;
    QString m_updateVersion;
    bool m_isForceUpdate = false;
    bool m_isWifiCheckRunning = false;
    bool m_isWifiCheckPending = false;
    bool m_isHoldingDevices = false;
    bool m_isPageFedBySearch = false;
    QList<QVariant> m_heldDevices;
};
