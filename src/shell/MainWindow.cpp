// The main window's own part: construction, hub set-up, the frame and layout, the left bar, the language, the
// network state and shut-down. Each feature area adds its slots in MainWindow<Area>.cpp.
#include "shell/MainWindow.h"

#include "cast/control/ZkControlManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/device/DeviceManager.h"
#include "cast/engage/ZkEngageManager.h"
#include "cast/file/FileManager.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasource/MediaSourceManager_PC.h"
#include "cast/mirror/MirroControlManager.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "cast/search/ZkClientSearcher.h"
#include "media/capture/audioSource.h"
#include "media/capture/videoSource.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "media/player/videoControlWidget.h"
#include "media/render/YUVOpenGLWidget.h"
#include "platform/PlatformLayer.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "screens/widgets/CustomTitleBar.h"
#include "services/ConfigManager.h"
#include "services/FontManager.h"
#include "services/InterfaceWalk.h"
#include "services/NetWorkManager.h"
#include "services/Utils.h"
#include "shell/MessageBubble.h"
#include "shell/adaptors/LocalRereListener.h"
#include "shell/adaptors/MirroRequestListener.h"
#include "shell/adaptors/MirroResponseListener.h"
#include "shell/adaptors/ZkControlListener.h"
#include "shell/adaptors/ZkEngageListener.h"
#include "shell/adaptors/deviceSearchedListener.h"
#include "shell/adaptors/mediaPusherListener.h"
#include "shell/adaptors/mediaSinkListener.h"
#include "ui_MainWindow.h"
#include "update/DlgChooseUpdate.h"
#include "update/UpdateManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// Starting size of the left bar in pixels, applied by resize before the layout places it.
constexpr int kLeftBarWidth = 192;
constexpr int kLeftBarHeight = 560;
// Size and weight handed to FontManager::getFont for every left-bar button.
constexpr int kLeftButtonFontPx = 16;
constexpr int kLeftButtonWeight = 50;
// Touch area size sent with the main screen's size in the remote-control config message, whatever
// the local screen is.
constexpr int kTouchWindowWidth = 1920;
constexpr int kTouchWindowHeight = 1080;
// Width of the bubble that shows the mirror-control-disabled message.
constexpr int kToastWidth = 200;

const char* const kWindowStyle = "QMainWindow{   border:1px solid rgba(0,0,0,0.1);   border-radius: 10px;}";
const char* const kCentralStyle = "QWidget{   background-color:#FFFFFF;   border-bottom-right-radius: 10px;   "
                                  "border-bottom-left-radius: 10px;}QPushButton{    border:none;}";
const char* const kLeftBarStyle = "background-color: #F5F5F5;border-radius: 10px;";
const char* const kChineseFile = ":/translate/lang_Chinese.qm";
const char* const kEnglishFile = ":/translate/lang_English.qm";
// Suffix that marks a macOS bundle folder in runningPathFor.
const char* const kBundleSuffix = ".app";

// Asked from the hub on every call, so it reflects the hub's current manager; stopService tests it
// for null before use.
std::shared_ptr<ZkRemoteControlManager> remoteControlManager()
{
    return DiZazaDuviri::getInstance()->getRemoteControlManager();
}

} // namespace

// Reads the settings before anything uses them and records the screen sizes that initZkRereHub
// later uses for capture and the remote-control config; hub wiring and widgets come afterwards,
// from initZkRereHub and then initMainWindow, in the order AppStartup calls them.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    ConfigManager::instance()->ReadSettingInfo();
    // The connect page does not exist yet: this only sets the flags and the name.
    m_networkName = getCurrentNetwork();
    // Fills the main, extended and total screen sizes by reference.
    Utils::capture_primary_screen(
        m_mainScreenWidth, m_mainScreenHeight, m_extendScreenWidth, m_extendScreenHeight, m_totalScreenWidth);
    setFocusPolicy(Qt::StrongFocus);
}

// Tear-down order: streams and remote input stop, the mirror window goes, the hub is released and
// the settings are written; only then are the capture sources and the search listener released.
MainWindow::~MainWindow()
{
    stopService();
    releaseMirrorControlWindow();
    DiZazaDuviri::getInstance()->release();
    ConfigManager::instance()->WriteSettingInfo();
    m_videoSource.reset();
    // release() is called before the pointer is dropped, so the source's own teardown runs here
    // even if another owner still holds it.
    if (m_audioSource) {
        m_audioSource->release();
        m_audioSource.reset();
    }
    if (m_deviceSearchedListener) {
        m_deviceSearchedListener->release();
        m_deviceSearchedListener.reset();
    }
    // Parentless windows go with the main window.
    delete m_videoControlWidget;
    // ui was made with new in the constructor and is owned by nothing else.
    delete ui;
}

// Example: "/Apps/Tool.app/Contents/MacOS" goes up two levels to "/Apps/Tool.app", whose last part
// ends in ".app", so the result is "/Apps". A folder such as "/opt/tool/bin" holds no such part
// and comes back unchanged.
QString MainWindow::runningPathFor(const QString& applicationDirPath)
{
    // From the bundle's executable folder up to the bundle, then the folder that holds the bundle.
    const QString bundleArea = QFileInfo(QFileInfo(applicationDirPath).absolutePath()).absolutePath();
    // The scan runs from the last part backwards, so the innermost ".app" folder wins.
    const QStringList parts = bundleArea.split('/');
    for (int i = parts.size() - 1; i >= 0; --i) {
        if (parts.at(i).endsWith(QLatin1String(kBundleSuffix))) {
            return QFileInfo(parts.mid(0, i + 1).join('/')).absolutePath();
        }
    }
    return applicationDirPath;
}

// Wires the casting hub: port, device name and crash reporting first, then a listener for each
// manager, the two capture sources, client search and remote control; the area connect functions
// run last because they connect to the listener objects made here. AppStartup calls this before
// initMainWindow.
void MainWindow::initZkRereHub()
{
    DiZazaDuviri* hub = DiZazaDuviri::getInstance();
    hub->setPort(kHubPort);
    const QString deviceName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString();
    hub->setName(deviceName.toStdString());
    // Crash data goes under the folder from runningPathFor: beside the bundle on macOS, otherwise
    // the executable's folder.
    hub->getDeviceManager()->initCrashPad(runningPathFor(QCoreApplication::applicationDirPath()).toStdString());
    slotChangeDeviceName(deviceName);

    // Listeners are kept as members so they stay alive while registered; the destructor releases
    // the search listener explicitly.
    m_deviceSearchedListener = std::make_shared<deviceSearchedListener>();
    hub->getZkClientSearcher()->addSearchListener(m_deviceSearchedListener);

    m_mediaPusherListener = std::make_shared<mediaPusherListener>();
    hub->getMediaPusherManager()->addMediaPusherListener(m_mediaPusherListener);
    // A signal emitted from another thread is queued to this window's thread by the default
    // connection type.
    connect(m_mediaPusherListener.get(), &mediaPusherListener::onGetMediaDevice, this,
        &MainWindow::updateVirtualDeviceList);

    m_mirroResponseListener = std::make_shared<MirroResponseListener>();
    hub->getMirroControlManager()->addResponseListener(m_mirroResponseListener);
    m_mirroRequestListener = std::make_shared<MirroRequestListener>();
    hub->getMirroControlManager()->addRequestListener(m_mirroRequestListener);

    m_videoSource = std::make_shared<videoSource>();
    // Captures at the main screen's size read in the constructor.
    m_videoSource->setCaptureScreen(m_mainScreenWidth, m_mainScreenHeight, 0);
    // Its device check waits for the window (queueDeviceChecks).
    m_audioSource = std::make_shared<audioSource>();
    hub->getMediaSourceManager()->registerMediaSource("playout", m_audioSource);
    hub->getMediaSourceManager()->registerMediaSource("screen", m_videoSource);

    hub->getZkClientSearcher()->startSearch();

    // The listener is registered before the receiver's touches may start arriving.
    createRemoteControlListener();
    // Sends the main screen's size together with the fixed 1920 by 1080 touch area.
    remoteControlManager()->sendConfigMessage(
        m_mainScreenWidth, m_mainScreenHeight, kTouchWindowWidth, kTouchWindowHeight);
    remoteControlManager()->sendControlPermissionsMode();
    remoteControlManager()->startReceiveRemoteData();

    m_zkControlListener = std::make_shared<ZkControlListener>();
    hub->getZkControlManager()->addControlListener(m_zkControlListener);
    m_localRereListener = std::make_shared<LocalRereListener>();
    hub->getZkLocalRereManager()->addLocalRereListener(m_localRereListener);
    createControlSource();
    m_mediaSinkListener = std::make_shared<mediaSinkListener>();
    hub->getMediaSinkManager()->addMediaSinkListener(m_mediaSinkListener);
    m_mediaPlayerStatusAdaptor = std::make_shared<MediaPlayerStatusAdaptor>();
    hub->getFileManager()->addFileListener(m_mediaPlayerStatusAdaptor);
    m_zkEngageListener = std::make_shared<ZkEngageListener>();
    hub->getZkEngageManager()->addEngageListener(m_zkEngageListener);

    // Each area wires the adaptors to its own slots.
    connectConnectSignals();
    connectMirrorSignals();
    connectControlSignals();
    connectImagesSignals();
    connectSettingsSignals();
    connectUpdateSignals();
}

// Builds the visible window once the hub is wired. The language goes first so every tr() call
// below uses the chosen catalogue; then the frame and title bar, the left bar and the pages, the
// separate video control window, dialogs and timers. The network watcher comes last, and its
// signals drive later page changes.
void MainWindow::initMainWindow()
{
    changeLanguage(ConfigManager::instance()->getValue(SettingKey::Language).value<LanguageType>());
    // A property on the application object, which any code can read without a pointer to this
    // window.
    qApp->setProperty("isModerator", false);

    setWindowTitle(tr("Ostreva"));
    // Frameless and translucent so the style sheet's rounded border shows; the custom title bar
    // stands in for the system one.
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Removes any status bar the form created.
    setStatusBar(nullptr);
    setStyleSheet(kWindowStyle);
    setContentsMargins(1, 1, 1, 1);
    createTitleBar();

    m_centralWidget = new QWidget(this);
    m_centralWidget->setObjectName("centralWidget");
    m_centralWidget->setStyleSheet(kCentralStyle);
    m_mainLayout = new QHBoxLayout(m_centralWidget);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    setCentralWidget(m_centralWidget);
    // Fixed size: the user cannot resize the window.
    setFixedSize(kWindowWidth, kWindowHeight);

    buildLeftWidget();
    buildRightWidget();
    // Made without a parent, so it is a top-level window of its own; closeFromTitleBar closes it
    // and the destructor deletes it.
    m_videoControlWidget = new videoControlWidget();
    connectVideoControlSignals();
    createImageBrowsingWidget();
    // Picks the first page from the network flags the constructor set.
    showConnectDeviceWidget();

    // Waiting panel for a mirror request awaiting permission, with a Cancel button.
    m_mirrorWaitingWidget = new MirrorInfoWidget(true, this);
    m_mirrorWaitingWidget->initMirrorWaitingWidget(
        tr("Waiting..."), tr("Waiting for permission to pass"), tr("Cancel"));

    // A shared instance, not owned by this window.
    m_updateManager = UpdateManager::getInstance();
    m_dlgChooseUpdate = new DlgChooseUpdate(this);

    m_mirrorTimer = new QTimer(this);
    // The user waits on it: it must not end early, as a coarse timer may.
    m_mirrorTimer->setTimerType(Qt::PreciseTimer);

    m_messageBubble = new MessageBubble(tr("MirrorControl disable"), this);
    m_messageBubble->setSize(kToastWidth);

    m_netWorkManager = new NetWorkManager(this);
    m_netWorkManager->initWifiChecker();
    // Configuration changes re-read the network and restart search; Wi-Fi state changes can also
    // switch pages.
    connect(m_netWorkManager, &NetWorkManager::signNetWorkChanged, this, &MainWindow::onConfigurationChanged);
    connect(m_netWorkManager, &NetWorkManager::signWifiStateChanged, this, &MainWindow::onWifiStateChanged);
}

// Stops every stream and the remote input and disconnects the connect page; each member is tested
// first, because the destructor runs this even if a member was never created.
void MainWindow::stopService()
{
    if (m_mediaPusherListener) {
        m_mediaPusherListener->onMediaPusherClosed();
    }
    if (m_audioSource) {
        m_audioSource->stop();
    }
    if (m_videoSource) {
        m_videoSource->stop();
    }
    if (m_viewStreamWidget) {
        m_viewStreamWidget->stopPlaying();
    }
    if (m_virtualDevicesStreamWidget) {
        m_virtualDevicesStreamWidget->stopPlaying();
    }
    if (auto manager = remoteControlManager()) {
        manager->stopReceiveRemoteData();
    }
    disconnectConnectPage();
}

// Runs the audio device check and the virtual camera action once, on the next pass of the event
// loop, so the window exists when they run. Later calls return early while the flag is set.
void MainWindow::queueDeviceChecks()
{
    if (m_deviceChecksQueued) {
        return;
    }
    m_deviceChecksQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_audioSource) {
            m_audioSource->initAudioDeviceCheck();
        }
        onVirtualCameraActionTriggered();
    });
}

// Set as the menu widget so it sits above the central widget where a system title bar would be.
void MainWindow::createTitleBar()
{
    m_titleBar = new CustomTitleBar(this);
    m_titleBar->setObjectName("titleBar");
    setMenuWidget(m_titleBar);
    connect(m_titleBar, &CustomTitleBar::closeClicked, this, &MainWindow::closeFromTitleBar);
    connect(m_titleBar, &CustomTitleBar::minimizeClicked, this, &MainWindow::minimizeFromTitleBar);
    connect(m_titleBar, &CustomTitleBar::maximizeClicked, this, &MainWindow::showMaximized);
}

// The video control window has no parent, so close() on this window would not close it; it and the
// other panels are closed first.
void MainWindow::closeFromTitleBar()
{
    closeMirrorControlWindow();
    if (m_videoControlWidget) {
        m_videoControlWidget->close();
    }
    closeSettingsDialogs();
    closeConnectPageMessages();
    closeConnectFailedBox();
    close();
}

// setWindowFlags hides the window, so show() is needed after the flags go back to frameless.
void MainWindow::minimizeFromTitleBar()
{
    setWindowFlags(Qt::WindowTitleHint);
    showMinimized();
    setWindowFlags(Qt::FramelessWindowHint);
    show();
}

// Exit code 0 becomes exec()'s return value, which AppStartup::run hands to endProcess.
void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // A parentless panel left open would otherwise keep the program running without its window.
    if (event->isAccepted()) {
        QCoreApplication::exit(0);
    }
}

// Builds the left bar: five tab buttons from the top, a stretch, then the settings icon pinned at
// the bottom left. Until m_isConnected is set, only the Connect button is visible.
void MainWindow::buildLeftWidget()
{
    m_leftWidget = new QWidget(m_centralWidget);
    m_leftWidget->setObjectName("leftBar");
    m_leftWidget->setStyleSheet(kLeftBarStyle);
    m_leftWidget->resize(kLeftBarWidth, kLeftBarHeight);
    auto* layout = new QVBoxLayout(m_leftWidget);
    layout->setContentsMargins(16, 20, 16, 20);

    // Each button is parented to the bar and added to the layout in call order, which sets their
    // order from the top.
    const auto makeButton = [this, layout](const QString& text, const char* name) {
        auto* button = new QPushButton(text, m_leftWidget);
        button->setObjectName(name);
        button->setFont(FontManager::getFont("Roboto", kLeftButtonFontPx, kLeftButtonWeight));
        layout->addWidget(button);
        return button;
    };
    m_connectButton = makeButton(tr("Connect"), "connectButton");
    m_viewButton = makeButton(tr("View"), "viewButton");
    m_shareItemsButton = makeButton(tr("Share Items"), "shareItemsButton");
    m_virtualDevicesButton = makeButton(tr("Virtual Devices"), "virtualDevicesButton");
    m_whiteBoardButton = makeButton(tr("WhiteBoard"), "whiteBoardButton");
    layout->addStretch();
    m_settingsButton = new QPushButton(QIcon(":/res/ic_settings.png"), QString(), m_leftWidget);
    m_settingsButton->setObjectName("settingsButton");
    layout->addWidget(m_settingsButton, 0, Qt::AlignLeft | Qt::AlignBottom);
    m_mainLayout->addWidget(m_leftWidget, 0);

    connect(m_connectButton, &QPushButton::clicked, this, &MainWindow::showConnectDeviceWidget);
    connect(m_viewButton, &QPushButton::clicked, this, &MainWindow::showViewWidget);
    connect(m_shareItemsButton, &QPushButton::clicked, this, &MainWindow::showShareItemWidget);
    connect(m_virtualDevicesButton, &QPushButton::clicked, this, &MainWindow::showVirtualDevicesWidget);
    updateLeftTab(m_currentTab);
    initSettingMenu();

    m_connectButton->setVisible(true);
    m_viewButton->setVisible(m_isConnected);
    m_shareItemsButton->setVisible(m_isConnected);
    m_virtualDevicesButton->setVisible(m_isConnected);
    m_whiteBoardButton->setVisible(m_isConnected);
}

// Creates the five pages of the stack. Pages are switched with setCurrentWidget, so nothing
// depends on the order of addWidget.
void MainWindow::buildRightWidget()
{
    m_stackedWidget = new QStackedWidget(m_centralWidget);
    m_stackedWidget->setObjectName("pages");
    // The pages have one fixed width; whatever the window has beyond it belongs to the left bar.
    m_stackedWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_mainLayout->addWidget(m_stackedWidget);
    // Building the no-network page sets m_isNoNetworkPageShown to true; showConnectDeviceWidget
    // sets it again when it picks the connect, connected or no-network page.
    m_noNetworkPage = createUnConnectNetworkWidget();
    m_connectPage = createConnectDeviceWidget();
    m_connectedPage = createConnectedWidget();
    m_viewPage = createViewWidget();
    m_virtualDevicesPage = createVirtualDevicesWidget();
    for (QWidget* page : { m_noNetworkPage, m_connectPage, m_connectedPage, m_viewPage, m_virtualDevicesPage }) {
        m_stackedWidget->addWidget(page);
    }
}

// Fixed to kPageWidth by kPageHeight, matching the stack's fixed width; the picture is centred
// above wrapping rich text in red and grey.
QWidget* MainWindow::createUnConnectNetworkWidget()
{
    auto* page = new QWidget(m_stackedWidget);
    page->setObjectName("noNetworkPage");
    page->setFixedSize(kPageWidth, kPageHeight);
    page->setStyleSheet("border-radius: 10px;");
    auto* picture = new QLabel(page);
    picture->setPixmap(QPixmap(":/res/ic_Network_Unconnected.png"));
    auto* text = new QLabel(page);
    text->setObjectName("noNetworkText");
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setText(tr("<span style='color: #FF4D4F;font-size:24px;text-align:center'>Oh Snap!</span><br><br><span "
                     "style='color: rgba(60,60,67,0.6);font-size:16px;text-align:center'>Wi-Fi unconnected.</span><br>"
                     "<span style='color: rgba(60,60,67,0.6);font-size:16px;text-align:center'> Please check your "
                     "Wi-Fi connection.</span>"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(137, 140, 137, 180);
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addWidget(text);
    m_isNoNetworkPageShown = true;
    return page;
}

// Shows the Connect tab's page for the current state: the connected page, with the connected
// device's id and name refreshed, the connect page, or the no-network page. The no-network page is
// skipped while a hotspot switch is under way, so the old page stays. The hotspot flag is cleared
// on every call, so only the first call after a switch begins keeps the page.
void MainWindow::showConnectDeviceWidget()
{
    // Leaving the View tab removes the view stream's media sink before the page changes.
    if (m_currentTab == QLatin1String(kTabView) && m_viewStreamWidget) {
        m_viewStreamWidget->removeMediaSink(nullptr);
    }
    if (m_isNetworkAvailable) {
        if (m_isConnected) {
            m_stackedWidget->setCurrentWidget(m_connectedPage);
            // The id is read from the connect page each time, so the connected page shows the
            // device that page last recorded.
            m_connectedDeviceId = connectPageDeviceId();
            if (m_connectedWidget) {
                m_connectedWidget->setConnectedDeviceInfo(m_connectedDeviceId, m_connectedDeviceName);
            }
            // Only View and Share Items are shown here; the other tab buttons keep their
            // visibility.
            m_viewButton->show();
            m_shareItemsButton->show();
        } else {
            m_stackedWidget->setCurrentWidget(m_connectPage);
        }
        m_isNoNetworkPageShown = false;
    } else if (!m_isHotspotSwitching) {
        m_stackedWidget->setCurrentWidget(m_noNetworkPage);
        m_isNoNetworkPageShown = true;
    }
    m_currentTab = kTabConnect;
    updateLeftTab(kTabConnect);
    m_isHotspotSwitching = false;
}

// Swaps both translators. The old ones are removed from the application and deleted; Qt's own
// Chinese catalogue is loaded only for Chinese, and its absence is only logged; then the program's
// catalogue is loaded from resources. Example: Chinese loads qt_zh_CN from Qt's translations
// folder plus lang_Chinese.qm, while English loads only lang_English.qm, leaving Qt's built-in
// texts in English. The UI is retranslated only when the resource file exists.
void MainWindow::changeLanguage(LanguageType type)
{
    // Qt's own catalogue with the modules it names (base, multimedia, ...), as the system installs it.
    static const char* const kQtChineseCatalogue = "qt_zh_CN";
    // Pointers to the members let one loop both remove and null each translator, so a later call
    // never removes a deleted one.
    for (QTranslator** installed : { &m_translator, &m_qtTranslator }) {
        if (*installed) {
            QCoreApplication::removeTranslator(*installed);
            delete *installed;
            *installed = nullptr;
        }
    }
    if (type == LanguageType::Chinese) {
        // Parented to this window, so a translator still installed when the window goes is deleted
        // with it.
        m_qtTranslator = new QTranslator(this);
        const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        if (m_qtTranslator->load(kQtChineseCatalogue, folder)) {
            QCoreApplication::installTranslator(m_qtTranslator);
        } else {
            qWarning() << "No Qt translation" << kQtChineseCatalogue << "in" << folder;
        }
    }
    m_translator = new QTranslator(this);
    const QString file = type == LanguageType::Chinese ? kChineseFile : kEnglishFile;
    if (!QFile::exists(file)) {
        qWarning() << "No such language file:" << file;
        return;
    }
    // A file that exists but fails to load is not installed, yet the UI is still retranslated with
    // whatever translators remain.
    if (m_translator->load(file)) {
        QCoreApplication::installTranslator(m_translator);
    }
    refresh_UI();
}

// Only the form's texts are retranslated; texts set in code through tr() keep the language they
// were built in.
void MainWindow::refresh_UI()
{
    ui->retranslateUi(this);
}

// Reads the current network's name and address prefix from the platform's interfaces. A non-empty
// prefix is stored and refreshes the connect page's lists, and an empty name marks the network
// unavailable.
QString MainWindow::getCurrentNetwork()
{
    QString prefix;
    const QString name = InterfaceWalk::currentNetwork(*PlatformLayer::network(), &prefix, nullptr);
    // An empty prefix leaves the stored one in place, so m_networkPrefix keeps the last one seen.
    if (!prefix.isEmpty()) {
        m_networkPrefix = prefix;
        updateConnectPageLists(prefix);
    }
    m_isNetworkAvailable = !name.isEmpty();
    return name;
}

// checkWifiChange runs first; then the name and the availability flag are re-read before the page
// shows the name, and the search restarts last, on the new network.
void MainWindow::onConfigurationChanged(const QNetworkConfiguration&)
{
    qDebug() << "onConfigurationChanged"
             << "Network configuration changed";
    checkWifiChange();
    m_networkName = getCurrentNetwork();
    changeConnectPageWifiName(m_networkName);
    restartSearch();
}

// During a hotspot switch, a new name only goes to the update service: pages, lists and
// m_lastWifiName stay as they were, so the same name counts as new again once the switch is over.
// Otherwise a new name refreshes the prefix, the page text and the device list. Only a change in
// connectedness sets the network flag and picks the page again, and regaining the network also
// restarts the search.
void MainWindow::onWifiStateChanged(bool isConnected, const QString& wifiName)
{
    if (m_isHotspotSwitching) {
        if (wifiName != m_lastWifiName) {
            notifyUpdateOfNetworkChange();
        }
        return;
    }
    if (wifiName != m_lastWifiName) {
        // Called for what it sets (prefix, connect page lists, availability flag); its returned
        // name is dropped in favour of wifiName.
        getCurrentNetwork();
        m_lastWifiName = wifiName;
        notifyUpdateOfNetworkChange();
        qDebug() << "WiFi changed to:" << wifiName;
        changeConnectPageWifiName(wifiName);
        updateConnectPageAllDevices(m_networkPrefix);
    }
    // A report that repeats the current connectedness ends here.
    if (isConnected == m_hasNetwork) {
        return;
    }
    setNetworkUsable(isConnected);
    if (isConnected) {
        m_isNoNetworkPageShown = false;
        showConnectDeviceWidget();
        restartSearch();
    } else {
        showConnectDeviceWidget();
    }
}

// Stops and then starts again, so a search already running begins afresh; the connect page, once
// built, starts a new search round too.
void MainWindow::restartSearch()
{
    if (auto searcher = DiZazaDuviri::getInstance()->getZkClientSearcher()) {
        searcher->stopSearch();
        searcher->startSearch();
    }
    if (m_connectDeviceWidget) {
        m_connectDeviceWidget->startSearchRound();
    }
}
