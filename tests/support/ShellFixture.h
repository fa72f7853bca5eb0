#pragma once

// The real program on the test X server: each test gets its own configuration, log, lock and working folders,
// a casting layer on the recording or the simulated hub, and the main window built by the program's own
// start-up. A failing test leaves pictures of the X screen and of the window and prints where.
// The casting layer and the window exist once per process: ctest runs every case apart. So the folders belong
// to the process, and the variables that point at them are set before the application object exists: the
// environment must not change once threads run.
#include "platform/hub/record/RecordingHub.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimScript.h"
#include "platform/network/NetworkInterfaceRecord.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/FakeNetworkInfo.h"
#include "support/FakePermissionPlatform.h"
#include "support/FakeVirtualCamera.h"

#include <QMap>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ShellFixture : public ::testing::Test
{
public:
    static constexpr int kWaitMs = 10000;
    // What closeAndShutDown returns when the loop did not end by itself.
    static constexpr int kLoopStillRunning = -99;

    enum class Hub { Record, Sim };
    struct Options
    {
        Hub hub = Hub::Record;
        std::vector<SimReceiverProfile> receivers = SimScript::defaultReceivers();
        // Written to the settings file before start-up; empty: no file.
        QString settingInfo;
        // With fakeNetwork, the interface table and Wi-Fi names the program sees.
        bool fakeNetwork = true;
        QList<NetworkInterfaceRecord> interfaces
            = { FakeNetworkInfo::interface("eth0", QNetworkInterface::Ethernet, { "127.0.0.5" }) };
        QMap<QString, QString> wifiNames;
        bool fakePermissions = true;
        // The system's camera list loads the multimedia back end and its threads; the fake lists none.
        bool fakeVirtualCamera = true;
        // Real OpenGL for the stream views. Without it no Mesa driver is loaded: at exit its unloaded module can
        // crash the leak checker's look at the main thread now and then. Chosen for the whole program, before
        // the application object: a program whose tests want it calls useOpenGl() in a static initialiser.
        bool openGl = false;
        // The sound guide's real message boxes. Without them a guide (a sound server slow to list its devices on
        // a loaded machine) is only logged, so no modal box holds a test that does not answer it.
        bool realSoundGuide = false;
        // Start the window in SetUp; otherwise the test calls startShell() itself.
        bool startInSetUp = true;
    };

    // For programs that run the start-up themselves: the casting layer's managers stay reachable, so the leak
    // check at exit counts only real leaks.
    static void keepManagersForTheProcess();
    // Qt's OpenGL integration for every test of the program (read before the application object exists).
    static bool useOpenGl();

    // A wired interface on loopback: the simulated receivers answer there.
    static NetworkInterfaceRecord loopbackEthernet(const QString& name = "eth0", const QString& address = "127.0.0.5");
    // The simulated receivers, found through a wired interface on loopback.
    static Options simOnLoopback()
    {
        Options o;
        o.hub = Hub::Sim;
        o.interfaces = { loopbackEthernet() };
        return o;
    }

protected:
    // Tests change what they need from the defaults.
    virtual Options options() const { return Options(); }

    void SetUp() override;
    void TearDown() override;

    // The start-up from the log hook on; false when it did not come up (another copy running).
    bool startShell();

    MainWindow* window() const;
    template <typename T = QWidget> T* find(const QString& objectName) const
    {
        return window() ? window()->findChild<T*>(objectName) : nullptr;
    }

    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs);
    // Time passes on a precise timer, the event loop running: a wait that started before it has ended by then.
    void letTimePass(int ms);
    bool waitExposed();
    // Mouse and keyboard as a user gives them; position defaults to the widget's centre.
    void click(QWidget* widget, QPoint position = QPoint(), Qt::MouseButton button = Qt::LeftButton);
    void type(QWidget* widget, const QString& text);
    void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The next modal dialog or popup menu, once it is up, is given to `answer` (inside its own loop).
    void answerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs = kWaitMs);
    // From the settings button: the Language row, the entry showing `language`, then `answer` to the question
    // whether to restart; `answered` runs right after, inside the question's loop. Call it where a loop runs.
    void chooseLanguage(
        const QString& language, QMessageBox::StandardButton answer, const std::function<void()>& answered = {});

    // Clicks the title bar's close button and runs the event loop until that ends it (or the time limit),
    // then runs the program's shut-down. Returns the loop's exit code.
    int closeAndShutDown(int timeoutMs = kWaitMs);
    // Runs the event loop until something ends it or the limit passes (then kLoopStillRunning).
    int runLoop(const std::function<void()>& first, int timeoutMs = kWaitMs);
    // The program's shut-down as main runs it after the loop (window, hub, lock, a requested restart).
    void shutDown();
    bool isShutDown() const { return m_shutDown; }

    std::shared_ptr<RecordingHub> recordHub() const { return RecordingHub::current(); }
    std::shared_ptr<SimHub> simHub() const { return SimHub::current(); }

    QString configHome() const { return m_root + "/config"; }
    QString logDir() const { return m_root + "/log"; }
    QString tmpDir() const { return m_root + "/tmp"; }
    // The user's runtime folder, which holds the single-instance lock.
    QString runtimeDir() const { return m_root + "/runtime"; }
    QString workDir() const { return m_root + "/work"; }
    QString settingInfoPath() const;

    std::shared_ptr<FakeNetworkInfo> m_network;
    std::shared_ptr<FakePermissionPlatform> m_permissions;
    std::shared_ptr<FakeVirtualCamera> m_camera;

private:
    void saveFailurePictures();

    Options m_options;
    QString m_root;
    std::unique_ptr<AppStartup> m_startup;
    QString m_previousDir;
    bool m_shutDown = false;
};
