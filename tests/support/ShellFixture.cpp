/*
 * Sets up the real program for one test. Before the application object exists, it points the
 * config, log, temp and runtime variables at per-process folders. SetUp then checks those folders,
 * writes optional settings, installs the fakes the options ask for, starts the casting layer on
 * the simulated or recording hub and usually the main window. Tests drive the window through the
 * click, type, key and modal-answer helpers. TearDown saves pictures on failure, runs the
 * shut-down once and removes the fakes.
 */
#include "support/ShellFixture.h"

#include "cast/annotation/ZkAnnotationManager_PC.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/control/ZkControlManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/device/DeviceManager.h"
#include "cast/dlna/DLNAManager.h"
#include "cast/engage/ZkEngageManager.h"
#include "cast/file/FileManager.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasource/MediaSourceManager_PC.h"
#include "cast/mirror/MirroControlManager.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "cast/search/ZkClientSearcher.h"
#include "cast/search/ZkGroupSearcher.h"
#include "cast/service/AirplayServer.h"
#include "cast/service/MiracastServer.h"
#include "cast/service/WebSocketServer.h"
#include "cast/ssid/SSIDManager.h"
#include "platform/PlatformLayer.h"
#include "platform/ProgramEnvironment.h"
#include "platform/capture/LogSoundGuidePrompt.h"
#include "platform/hub/HubBackendFactory.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/LeakTrackingPause.h"
#include "support/MenuRows.h"
#include "support/TestProcess.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <iostream>

namespace {

// One casting layer and one main window per process.
std::atomic<bool> g_hubStarted { false };

// Set by static initialisers of programs that want OpenGL; read by the step below, which runs after all of them.
bool g_openGl = false;
// The system's temporary folder, for the failure pictures.
QString g_systemTempDir;

const char* const kRootFolder = "shell";

void pointAtTheProcessFolders()
{
    // Read before TMPDIR is replaced below, so failure pictures land outside the per-test folders.
    g_systemTempDir = QDir::tempPath();
    const QString root = TestProcess::folder(kRootFolder);
    for (const char* folder : { "config", "log", "tmp", "runtime", "work" }) {
        QDir(root).mkpath(folder);
    }
    // Owner-only access (0700), which the XDG base-directory rules ask of XDG_RUNTIME_DIR.
    QFile(root + "/runtime").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("OSTREVA_LOG_DIR", (root + "/log").toUtf8());
    qputenv("TMPDIR", (root + "/tmp").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    // Read when the first window is made.
    if (!g_openGl) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
}

// The initialiser registers the step during static initialisation; the value itself is never read.
[[maybe_unused]] const bool kFoldersBeforeApplication = TestProcess::beforeApplication(&pointAtTheProcessFolders);

} // namespace

bool ShellFixture::useOpenGl()
{
    // Returns a value so a program can call it from a namespace-scope initialiser, as in const
    // bool x = ShellFixture::useOpenGl();.
    g_openGl = true;
    return true;
}

// Managers and their processors hold each other and live until the process ends, also after the window's
// release(); kept reachable here so the leak check at exit does not count that lifetime as a leak.
void ShellFixture::keepManagersForTheProcess()
{
    DiZazaDuviri* hub = DiZazaDuviri::getInstance();
    // Allocated once and never freed, so the pointers stay reachable at exit; each call replaces
    // the vector's contents rather than adding to them.
    static auto* kept = new std::vector<std::shared_ptr<void>>;
    *kept = { hub->getDeviceManager(), hub->getMediaSinkManager(), hub->getZkClientSearcher(),
        hub->getZkGroupSearcher(), hub->getAirplayServer(), hub->getZkConnectorManager(), hub->getMiracastServer(),
        hub->getZkWebSocketServer(), hub->getAnnotationManager(), hub->getMediaSourceManager(),
        hub->getMediaPusherManager(), hub->getDLNAManager(), hub->getFileManager(), hub->getMirroControlManager(),
        hub->getRemoteControlManager(), hub->getZkLocalRereManager(), hub->getZkControlManager(), hub->getSSIDManager(),
        hub->getImageEditorManager(), hub->getZkEngageManager() };
}

NetworkInterfaceRecord ShellFixture::loopbackEthernet(const QString& name, const QString& address)
{
    return FakeNetworkInfo::interface(name, QNetworkInterface::Ethernet, { address });
}

void ShellFixture::SetUp()
{
    ASSERT_TRUE(TestProcess::prepared()) << "the folders are set before the application: run under the shared mains";
    m_root = TestProcess::folder(kRootFolder);
    // exchange sets the flag and returns its old value, so a second SetUp in the same process
    // stops here before a second casting layer starts.
    ASSERT_FALSE(g_hubStarted.exchange(true)) << "one main window per process: run each case apart (ctest does)";
    m_options = options();
    // The option can only be honoured when useOpenGl ran before the folder step, because
    // QT_XCB_GL_INTEGRATION was fixed then.
    ASSERT_TRUE(!m_options.openGl || g_openGl)
        << "OpenGL is chosen for the whole program: call ShellFixture::useOpenGl() in a static initialiser";
    for (const QString& folder : { configHome(), logDir(), tmpDir(), runtimeDir(), workDir() }) {
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }
    ASSERT_EQ(qgetenv("XDG_CONFIG_HOME"), configHome().toUtf8());
    m_previousDir = QDir::currentPath();
    // The previous directory is kept so that TearDown can return to it; the program runs with the
    // work folder as its current directory.
    QDir::setCurrent(workDir());

    // Written before the casting layer and the window start, so their first reading of the
    // settings sees it; the folder is made first because the config tree starts empty.
    if (!m_options.settingInfo.isEmpty()) {
        const QString path = settingInfoPath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_options.settingInfo.toUtf8());
    }
    if (m_options.fakeNetwork) {
        m_network = FakeNetworkInfo::install();
        m_network->setInterfaces(m_options.interfaces);
        for (auto it = m_options.wifiNames.begin(); it != m_options.wifiNames.end(); ++it) {
            m_network->setWifiName(it.key(), it.value());
        }
    }
    if (m_options.fakePermissions) {
        m_permissions = FakePermissionPlatform::install();
    }
    if (m_options.fakeVirtualCamera) {
        m_camera = FakeVirtualCamera::install();
    }
    if (!m_options.realSoundGuide) {
        PlatformLayer::setSoundGuidePrompt(std::make_shared<LogSoundGuidePrompt>());
    }

    // Qt needs this registration for std::string to travel through queued signal-slot connections.
    qRegisterMetaType<std::string>("std::string");
    if (m_options.hub == Hub::Sim) {
        // Both branches name the backend before init(); only the simulated hub then gets the
        // receivers from the options.
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "sim");
        DiZazaDuviri::getInstance()->init();
        // Nothing has been sent yet: the receivers change without a word to the program.
        SimHub::current()->setReceivers(m_options.receivers);
    } else {
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
        DiZazaDuviri::getInstance()->init();
    }
    keepManagersForTheProcess();
    // ASSERT_TRUE leaves SetUp at its first failure, so a window that did not start is never
    // waited on.
    if (m_options.startInSetUp) {
        ASSERT_TRUE(startShell());
        ASSERT_TRUE(waitExposed());
    }
}

bool ShellFixture::startShell()
{
    if (m_options.openGl) {
        // The process's first OpenGL context, made by a throw-away view.
        LeakTrackingPause scope;
        QOpenGLWidget warm;
        warm.resize(16, 16);
        warm.show();
        QTest::qWaitForWindowExposed(&warm, kWaitMs);
        warm.grabFramebuffer();
    }
    m_startup = std::make_unique<AppStartup>();
    // The object is kept even when start() fails, so TearDown still calls finish() on it.
    return m_startup->start();
}

void ShellFixture::TearDown()
{
    // Pictures are taken before the shut-down, while the window still exists.
    if (HasFailure()) {
        saveFailurePictures();
    }
    // m_shutDown makes finish() run at most once across TearDown, shutDown and closeAndShutDown.
    if (m_startup && !m_shutDown) {
        m_startup->finish();
        m_shutDown = true;
    }
    m_startup.reset();
    if (m_network) {
        FakeNetworkInfo::uninstall();
    }
    if (m_permissions) {
        FakePermissionPlatform::uninstall();
    }
    if (m_camera) {
        FakeVirtualCamera::uninstall();
    }
    PlatformLayer::setSoundGuidePrompt(nullptr);
    if (!m_previousDir.isEmpty()) {
        QDir::setCurrent(m_previousDir);
    }
}

MainWindow* ShellFixture::window() const
{
    return m_startup ? m_startup->window() : nullptr;
}

QString ShellFixture::settingInfoPath() const
{
    // The user's configuration folder for this program, as the settings store finds it.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/Ostreva/config/SettingInfo.ini";
}

bool ShellFixture::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void ShellFixture::letTimePass(int ms)
{
    bool over = false;
    // The wait allows ms plus kWaitMs, so letTimePass(500) fails only if the timer has not fired
    // after 10500 ms.
    QTimer::singleShot(ms, Qt::PreciseTimer, [&over] { over = true; });
    ASSERT_TRUE(waitUntil([&over] { return over; }, ms + kWaitMs));
}

bool ShellFixture::waitExposed()
{
    if (!window()) {
        return false;
    }
    return QTest::qWaitForWindowExposed(window(), kWaitMs);
}

void ShellFixture::click(QWidget* widget, QPoint position, Qt::MouseButton button)
{
    ASSERT_NE(widget, nullptr);
    // A null QPoint, (0,0), stands for the centre, so a click exactly at the widget's top-left
    // corner cannot be asked for.
    QTest::mouseClick(widget, button, Qt::NoModifier, position.isNull() ? widget->rect().center() : position);
}

void ShellFixture::type(QWidget* widget, const QString& text)
{
    ASSERT_NE(widget, nullptr);
    QTest::keyClicks(widget, text);
}

void ShellFixture::key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, key, modifiers);
}

void ShellFixture::answerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs)
{
    // Polls from the dialog's own loop: exec() does not return until the answer was given.
    auto* poll = new QTimer(qApp);
    // The deadline is fixed now; the 10 ms polls stop once it passes, even if no modal ever shows.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, answer] {
        QWidget* modal = QApplication::activePopupWidget();
        if (!modal) {
            modal = QApplication::activeModalWidget();
        }
        if (modal && modal->isVisible()) {
            // The timer is stopped before answer runs, because answer may open a nested loop for
            // the next modal, and in that loop this timer would otherwise keep firing.
            poll->deleteLater();
            poll->stop();
            answer(modal);
        } else if (QDateTime::currentMSecsSinceEpoch() > deadline) {
            poll->stop();
            poll->deleteLater();
            // After the deadline only a non-fatal failure is recorded, and answer is never called.
            ADD_FAILURE() << "no modal window came up";
        }
    });
    poll->start(10);
}

void ShellFixture::chooseLanguage(
    const QString& language, QMessageBox::StandardButton answer, const std::function<void()>& answered)
{
    // The answers run after this returns, one inside the other's loop.
    answerNextModal([this, language, answer, answered](QWidget*) {
        answerNextModal([this, language, answer, answered](QWidget* side) {
            answerNextModal([this, answer, answered](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                click(box->button(answer));
                if (answered) {
                    answered();
                }
            });
            EXPECT_TRUE(MenuRows::clickEntry(qobject_cast<QMenu*>(side), language)) << language.toStdString();
        });
        EXPECT_TRUE(MenuRows::clickRow(window()->settingMenu(), MenuRows::shown("Language")));
    });
    // Only this first click runs here; everything after it runs from the poll timers inside the
    // nested loops.
    click(find<QPushButton>("settingsButton"));
}

int ShellFixture::runLoop(const std::function<void()>& first, int timeoutMs)
{
    QTimer guard;
    guard.setSingleShot(true);
    // If nothing ends the loop in time, exec() returns kLoopStillRunning (-99) through this guard.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kLoopStillRunning); });
    guard.start(timeoutMs);
    // Queued at 0 ms so that first runs inside exec(), once the loop is running.
    QTimer::singleShot(0, qApp, first);
    return QApplication::exec();
}

int ShellFixture::closeAndShutDown(int timeoutMs)
{
    if (!window()) {
        ADD_FAILURE() << "no main window";
        return kLoopStillRunning;
    }
    auto* closeButton = find<QWidget>("titleBar")->findChild<QWidget*>("closeButton");
    const int code = runLoop([this, closeButton] { click(closeButton); }, timeoutMs);
    // The shut-down runs whether or not the loop ended by itself.
    shutDown();
    return code;
}

void ShellFixture::shutDown()
{
    if (m_startup && !m_shutDown) {
        m_startup->finish();
    }
    // Set even when there is no start-up object, so later calls and TearDown skip finish().
    m_shutDown = true;
}

void ShellFixture::saveFailurePictures()
{
    const QString folder = g_systemTempDir;
    // Example: a test named Start/Works in process 1234, with the temp path /tmp, gives
    // /tmp/ostreva-failure-Start_Works-1234-screen.png; slashes become underscores so the name
    // stays a single file name.
    const QString base
        = QStringLiteral("%1/ostreva-failure-%2-%3")
              .arg(folder.isEmpty() ? "/tmp" : folder)
              .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_'))
              .arg(QCoreApplication::applicationPid());
    const QString screenFile = base + "-screen.png";
    const QString windowFile = base + "-window.png";
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // grabWindow(0) takes the whole screen; the main window is grabbed on its own below.
        screen->grabWindow(0).save(screenFile);
        std::cerr << "X screen saved to " << screenFile.toStdString() << '\n';
    }
    if (window()) {
        window()->grab().save(windowFile);
        std::cerr << "Window saved to " << windowFile.toStdString() << '\n';
    }
}
