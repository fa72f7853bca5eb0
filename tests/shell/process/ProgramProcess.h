#pragma once

// The built program started as a user starts it, each copy with folders of its own, and driven through XTest as a
// user would drive it.
#include "support/PrivateXServer.h"
#include "support/QtPrinters.h"
#include "support/XClient.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

inline constexpr int kStartMs = 60000;
inline constexpr int kExitMs = 30000;
inline const char* const kTitle = "Ostreva";
// The title bar's close button centre, in the window's own (unscaled) coordinates.
inline const QPoint kCloseButton(800 - 1 - 10 - 16, 1 + 20);
// The settings button's centre at the foot of the left bar, likewise; a click opens the settings menu and logs.
inline const QPoint kSettingsButton(28, 570);
inline const char* const kSettingsMenuRecord = "settings menu: button at";
inline constexpr int kFlushMs = 15000;
inline constexpr int kLogicalWidth = 800;
inline const char* const kUser = "user";

// The ways a copy's run ends, for tests of what its end leaves.
enum class EndRoad {
    TitleBarClose,
    XServerGone,
    Terminated,
    Interrupted,
    HungUp,
    Killed,
};

struct EndCase
{
    const char* label;
    EndRoad road;
    // The program's own exit code; -1: a signal ends it.
    int exitCode;
};

inline void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.label;
}

class ProgramProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(tmpDir()));
    }

    QString tmpDir() const { return m_root.path() + "/tmp"; }
    QString logDir(const QString& copy) const { return m_root.path() + "/log-" + copy; }
    // A user's own runtime folder, as the system gives each user one.
    QString runtimeDir(const QString& user) const { return m_root.path() + "/runtime-" + user; }
    QString lockFile(const QString& user = kUser) const { return runtimeDir(user) + "/Ostreva.lock"; }

    // Each copy has its own settings and log folder; every user shares the temporary folder.
    // `overrides` go over the environment last. `asUid`: the copy runs as that user (uid and gid alike), which
    // only root can arrange; see canRunAsAnotherUser().
    std::unique_ptr<QProcess> start(const QString& copy, const QString& display, const QString& user = kUser,
        const QMap<QString, QString>& overrides = {}, std::optional<uid_t> asUid = std::nullopt)
    {
        EXPECT_TRUE(QDir().mkpath(runtimeDir(user)));
        QFile(runtimeDir(user)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TMPDIR", tmpDir());
        env.insert("XDG_RUNTIME_DIR", runtimeDir(user));
        env.insert("XDG_CONFIG_HOME", m_root.path() + "/config-" + copy);
        env.insert("OSTREVA_LOG_DIR", logDir(copy));
        env.insert("OSTREVA_HUB", "sim");
        env.insert("OSTREVA_SIM_ADDRESS", "127.0.0.1");
        // The casting layer's managers and processors hold each other until the process ends, by design.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        QString program = m_program;
        QStringList arguments;
        if (asUid) {
            env.insert("HOME", m_root.path() + "/home-" + copy);
            EXPECT_TRUE(QDir().mkpath(env.value("HOME")));
            EXPECT_TRUE(QDir().mkpath(env.value("XDG_CONFIG_HOME")));
            for (const QString& own : { runtimeDir(user), env.value("HOME"), env.value("XDG_CONFIG_HOME") }) {
                EXPECT_EQ(::chown(QFile::encodeName(own).constData(), *asUid, gid_t(*asUid)), 0) << own.toStdString();
            }
            arguments = QStringList { QString("--reuid=%1").arg(*asUid), QString("--regid=%1").arg(*asUid),
                "--clear-groups", reachableProgram() };
            program = "setpriv";
        }
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            env.insert(it.key(), it.value());
        }
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_root.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(kStartMs));
        return process;
    }

    // Root can start the program as another user, given a setpriv to do it.
    static bool canRunAsAnotherUser()
    {
        return ::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty();
    }

    // The folders other users' copies work in: every user may enter the test's folder, and the temporary folder
    // is shared as the system's is.
    void openToOtherUsers()
    {
        ASSERT_EQ(::chmod(QFile::encodeName(m_root.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(tmpDir()).constData(), 01777), 0);
    }

    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    static unsigned long waitForWindow(const XClient& x)
    {
        unsigned long window = 0;
        waitUntil([&] { return (window = x.findWindow(kTitle)) != 0; }, kStartMs);
        return window;
    }

    // `spot` in the window's own (unscaled) coordinates.
    static void clickAt(const XClient& x, unsigned long window, QPoint spot)
    {
        const QRect frame = x.geometry(window);
        const double scale = double(frame.width()) / kLogicalWidth;
        x.click(frame.topLeft() + QPoint(qRound(spot.x() * scale), qRound(spot.y() * scale)));
    }

    static void clickClose(const XClient& x, unsigned long window) { clickAt(x, window, kCloseButton); }

    // Ends the copy by `road`. Its X server's loss takes the test's connection first: the loss would end the test
    // with it.
    static void end(EndRoad road, QProcess& process, std::unique_ptr<XClient>& x,
        std::unique_ptr<PrivateXServer>& server, unsigned long window)
    {
        switch (road) {
        case EndRoad::TitleBarClose:
            clickClose(*x, window);
            break;
        case EndRoad::XServerGone:
            x.reset();
            server.reset();
            break;
        case EndRoad::Terminated:
            process.terminate();
            break;
        case EndRoad::Interrupted:
            ::kill(pid_t(process.processId()), SIGINT);
            break;
        case EndRoad::HungUp:
            ::kill(pid_t(process.processId()), SIGHUP);
            break;
        case EndRoad::Killed:
            process.kill();
            break;
        }
    }

    // After a click that opened the settings menu: the first click on the close button may only close the menu.
    static void closeWithMenuOpen(const XClient& x, unsigned long window, QProcess& process)
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                clickClose(x, window);
                return process.waitForFinished(1000);
            },
            kExitMs));
        EXPECT_EQ(process.exitCode(), 0);
    }

    // The title bar's close ends the copy cleanly.
    static void closeFromTitleBar(const XClient& x, unsigned long window, QProcess& process)
    {
        clickClose(x, window);
        ASSERT_TRUE(process.waitForFinished(kExitMs));
        EXPECT_EQ(process.exitCode(), 0);
    }

    QString logText(const QString& copy) const
    {
        QString text;
        for (const QFileInfo& file : QDir(logDir(copy)).entryInfoList(QDir::Files)) {
            text += readFile(file.absoluteFilePath());
        }
        return text;
    }

    static QString readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_root;
    // What start() runs: the program, or a build of it driven from inside.
    QString m_program = OSTREVA_PROGRAM;

private:
    // The build folder may lie where other users cannot go (a home folder): their copies run a copy of the program
    // from the test's folder.
    QString reachableProgram()
    {
        const QString copied = m_root.path() + "/bin/ostreva";
        if (!QFile::exists(copied)) {
            EXPECT_TRUE(QDir().mkpath(m_root.path() + "/bin"));
            EXPECT_TRUE(QFile::copy(m_program, copied));
            EXPECT_EQ(::chmod(QFile::encodeName(m_root.path() + "/bin").constData(), 0755), 0);
            EXPECT_EQ(::chmod(QFile::encodeName(copied).constData(), 0755), 0);
        }
        return copied;
    }
};
