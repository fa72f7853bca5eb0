// The self-update as a user meets it, with real processes: this build, installed from its package, finds a
// newer package at the loopback update service, downloads and records it; started again, it offers it, and
// "Update now" (clicked through XTest) ends it, installs the newer program in its place and starts that.
#include "support/LoopbackHttpServer.h"
#include "support/XClient.h"
#include "update/PackageFixture.h"
#include "update/e2e/UpdateProgramEnvironment.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

// Last: its macros (None, Success) would clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace package_fixture;

namespace {

constexpr int kStartMs = 60000;
constexpr int kDownloadMs = 120000;
const char* const kNewVersion = "2.0.2.0";
const char* const kPackagePath = "/files/ostreva-2.0.2.0-linux-x86_64.tar.gz";
// "Update now" in the question's own coordinates.
const QPoint kUpdateNowSpot(226, 149);

// The process that shows `window`, from its _NET_WM_PID; 0 when it does not say.
qint64 windowPid(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return 0;
    }
    qint64 pid = 0;
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (property != None
        && XGetWindowProperty(
               display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            == Success
        && data) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = qint64(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    XCloseDisplay(display);
    return pid;
}

// The start-up question of process `pid`, under its English or Chinese title.
unsigned long questionOf(const XClient& x, qint64 pid)
{
    for (const QString& title : { QString("Dialog"), QString::fromUtf8("提示") }) {
        const unsigned long window = x.findWindow(title);
        if (window && windowPid(window) == pid) {
            return window;
        }
    }
    return 0;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// A process that has ended or is only waiting to be reaped.
bool isGone(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return true;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("State:")) {
            return line.contains("zombie");
        }
    }
    return false;
}

class SelfUpdate : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const QString& folder :
            { installParent(), home() + "/Downloads", configHome(), tmpDir(), workDir(), runtimeDir() }) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(QFile(runtimeDir()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString packageA = m_root.filePath("a.tar.gz");
        ASSERT_TRUE(run(OSTREVA_SOURCE_DIR "/scripts/package", { OSTREVA_PROGRAM, OSTREVA_PROGRAM_VERSION, packageA }));
        ASSERT_TRUE(run("tar", { "-xzf", packageA, "-C", installParent() }));
        ASSERT_TRUE(QFileInfo(installDir() + "/ostreva").isExecutable());

        const QString packageB = m_root.filePath("b.tar.gz");
        ASSERT_TRUE(run(OSTREVA_SOURCE_DIR "/scripts/package", { OSTREVA_NEXT_PROGRAM, kNewVersion, packageB }));
        m_packageB = readFile(packageB);
        ASSERT_FALSE(m_packageB.isEmpty());
        ASSERT_TRUE(server.start());
        server.setRoute(kPackagePath, { 200, "application/gzip", m_packageB });
    }

    void TearDown() override
    {
        for (auto& process : m_started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kStartMs);
            }
        }
        // A program the install step started is ours to stop too.
        const qint64 pid = lockOwner();
        if (pid > 0 && !isGone(pid)) {
            ::kill(pid_t(pid), SIGKILL);
        }
    }

    void offer(const QString& digest)
    {
        const QJsonObject reply { { "apkVersionName", kNewVersion },
            { "apkFileUrl", server.url(kPackagePath).toString() }, { "forceUpdate", false }, { "apkSha256", digest } };
        server.setRoute("/prod-api/api/V2/Apk/queryOta",
            { 200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact) });
    }

    QString home() const { return m_root.filePath("home"); }
    QString configHome() const { return m_root.filePath("config"); }
    QString tmpDir() const { return m_root.filePath("tmp"); }
    // The user's own runtime folder, which holds the lock.
    QString runtimeDir() const { return m_root.filePath("runtime"); }
    QString workDir() const { return m_root.filePath("work"); }
    QString installParent() const { return m_root.filePath("install"); }
    QString installDir() const { return installParent() + "/ostreva"; }

    QProcess* startInstalled()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = updateProgramEnvironment(
            { home(), configHome(), tmpDir(), runtimeDir(), m_root.filePath("log") }, server.url("").toString());
        env.insert("OSTREVA_HUB", "sim");
        env.insert("OSTREVA_SIM_ADDRESS", "127.0.0.1");
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(workDir());
        process->start(installDir() + "/ostreva", QStringList());
        EXPECT_TRUE(process->waitForStarted(kStartMs));
        m_started.push_back(std::move(process));
        return m_started.back().get();
    }

    static void stop(QProcess* process)
    {
        process->terminate();
        EXPECT_TRUE(process->waitForFinished(kStartMs));
    }

    // The recorded package's version, "" without a record.
    QString recordedVersion() const
    {
        QDirIterator it(configHome(), { "senderUpdate_config.ini" }, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? QSettings(it.next(), QSettings::IniFormat).value("version").toString() : QString();
    }

    // The versionCode of each query so far (-1 for a query without one).
    QList<int> queriedCodes() const
    {
        QList<int> codes;
        for (const LoopbackHttpServer::Request& request : server.requests()) {
            if (request.path == "/prod-api/api/V2/Apk/queryOta") {
                codes << QJsonDocument::fromJson(request.body).object().value("versionCode").toInt(-1);
            }
        }
        return codes;
    }

    QByteArray logText() const
    {
        QByteArray text;
        QDirIterator it(m_root.filePath("log"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            text += readFile(it.next());
        }
        return text;
    }

    // The pid the running copy wrote into its lock file; 0 without one.
    qint64 lockOwner() const
    {
        QFile lock(runtimeDir() + "/Ostreva.lock");
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    }

    LoopbackHttpServer server;
    QByteArray m_packageB;

private:
    QTemporaryDir m_root;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

TEST_F(SelfUpdate, RecordedPackageIsOfferedAndInstalledInPlace)
{
    XClient x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.isOpen());
    offer(sha256(m_packageB));

    QProcess* first = startInstalled();
    ASSERT_TRUE(waitUntil([&] { return recordedVersion() == kNewVersion; }, kDownloadMs));
    EXPECT_EQ(queriedCodes(), QList<int> { 201 });
    stop(first);

    QProcess* second = startInstalled();
    unsigned long dialog = 0;
    ASSERT_TRUE(waitUntil([&] { return (dialog = questionOf(x, second->processId())) != 0; }, kStartMs));
    EXPECT_EQ(queriedCodes().size(), 1);
    x.click(x.geometry(dialog).topLeft() + kUpdateNowSpot);
    ASSERT_TRUE(second->waitForFinished(kStartMs));
    EXPECT_EQ(second->exitCode(), 0);

    // The new program starts in the same folder and asks as 2.0.2.0.
    ASSERT_TRUE(waitUntil([&] { return queriedCodes().contains(202); }, kStartMs));
    EXPECT_EQ(readFile(installDir() + "/package.txt"), "version=2.0.2.0\nexecutable=ostreva\n");
    EXPECT_EQ(readFile(installDir() + "/ostreva"), readFile(OSTREVA_NEXT_PROGRAM));
    EXPECT_EQ(QDir(installParent()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "ostreva" });

    qint64 pid = 0;
    ASSERT_TRUE(waitUntil([&] { return (pid = lockOwner()) > 0 && !isGone(pid); }, kStartMs));
    EXPECT_NE(pid, second->processId());
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return isGone(pid); }, kStartMs));
}

TEST_F(SelfUpdate, WrongDigestRecordsNothing)
{
    XClient x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.isOpen());
    offer(QString(64, '0'));
    const auto installed = snapshot(installParent());

    QProcess* first = startInstalled();
    // The refusal shows in the program's log (its folder) or on its error output.
    QByteArray errors;
    ASSERT_TRUE(waitUntil(
        [&] {
            errors += first->readAllStandardError();
            return errors.contains("differs from") || logText().contains("differs from");
        },
        kDownloadMs));
    stop(first);
    EXPECT_EQ(recordedVersion(), "");

    // Next start: no question, the online query straight away.
    QProcess* second = startInstalled();
    ASSERT_TRUE(waitUntil([&] { return queriedCodes().size() == 2; }, kStartMs));
    EXPECT_EQ(questionOf(x, second->processId()), 0UL);
    stop(second);
    EXPECT_EQ(snapshot(installParent()), installed);
}

} // namespace
