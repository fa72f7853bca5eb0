// The built program as a user runs it: one copy at a time for each user, a clean start after a crash, the title
// bar's close, the log folder at start, and the window's size on large displays. Clicks go through XTest, as a
// user's would.
#include "ProgramProcess.h"
#include "services/WriteLog.h"
#include "support/LogFolderFiles.h"
#include "support/PrivateXServer.h"
#include "support/QtPrinters.h"
#include "support/XClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <pwd.h>
#include <tuple>
#include <unistd.h>

namespace {

TEST_F(ProgramProcess, SecondCopyExitsWithOneAndTheFirstClosesFromItsTitleBar)
{
    // An X server of its own: windows of tests running beside it cannot come between the pointer and the window.
    PrivateXServer server(1920, 1080);
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty());
    XClient x(display);
    ASSERT_TRUE(x.isOpen());
    auto first = start("first", display);
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    EXPECT_TRUE(QFile::exists(lockFile()));

    auto second = start("second", display);
    ASSERT_TRUE(second->waitForFinished(kExitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(logText("second").contains("程序已经在运行！"));

    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(x.findWindow(kTitle), window) << "the second copy showed a window";

    clickClose(x, window);
    ASSERT_TRUE(first->waitForFinished(kExitMs));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lockFile()));
    // Records of the first seconds reach the file even when the run ends before the first timed flush.
    EXPECT_TRUE(logText("first").contains("Loaded font:"));
}

// Second copies started while one runs, into the same full log folder: each is refused, removes no file and adds
// none, so the running copy's current file stays, takes each refused copy's record and goes on taking its own.
TEST_F(ProgramProcess, RefusedSecondCopiesRemoveNoLogFile)
{
    PrivateXServer server(1920, 1080);
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty());
    XClient x(display);
    ASSERT_TRUE(x.isOpen());
    const QString shared = logDir("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(shared, WriteLog::kMaxLogFiles - 1);
    const QMap<QString, QString> toShared { { "OSTREVA_LOG_DIR", shared } };
    auto first = start("first", display, kUser, toShared);
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    const QStringList before = LogFolderFiles::programLogs(shared);
    ASSERT_EQ(before.size(), WriteLog::kMaxLogFiles) << before.join(' ').toStdString();
    // Earlier runs' names are long past: the newest name is the running copy's.
    const QString running = shared + "/" + before.last();
    ASSERT_FALSE(earlier.contains(before.last()));

    // Enough to have taken every earlier file and then the running copy's, had each made room for its own.
    constexpr int kRefused = WriteLog::kMaxLogFiles + 2;
    for (int i = 0; i < kRefused; ++i) {
        // Each starts in a second of its own, so each would have had a file of its own.
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(waitUntil([&] { return QDateTime::currentSecsSinceEpoch() > second; }, 2000));
        auto refused = start(QString("refused-%1").arg(i), display, kUser, toShared);
        ASSERT_TRUE(refused->waitForFinished(kExitMs)) << i;
        EXPECT_EQ(refused->exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(refused->exitCode(), 1) << i;
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(x.findWindow(kTitle), window) << "a refused copy showed a window";

    EXPECT_EQ(LogFolderFiles::programLogs(shared), before);
    // Each refused copy said why at the end of the running copy's file.
    EXPECT_EQ(readFile(running).count("程序已经在运行！"), kRefused);

    // The running copy's records still reach its file, the early ones and those of a click made now.
    clickAt(x, window, kSettingsButton);
    EXPECT_TRUE(waitUntil([&] { return readFile(running).contains(kSettingsMenuRecord); }, kFlushMs))
        << readFile(running).right(2000).toStdString();
    EXPECT_TRUE(readFile(running).contains("Loaded font:"));

    ASSERT_NO_FATAL_FAILURE(closeWithMenuOpen(x, window, *first));
}

// A user clicks the launcher again and again while the program runs, then the program ends (closed, or killed as
// a crash or a session's end would) and starts once more: the earlier runs' logs and the ended run's all stay
// (with the new run's, seven files), and every refused start's record is in the folder.
class ProgramRefusedStarts : public ProgramProcess, public testing::WithParamInterface<bool>
{
};

TEST_P(ProgramRefusedStarts, CostNoEarlierRunItsLog)
{
    const bool killed = GetParam();
    PrivateXServer server(1920, 1080);
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty());
    XClient x(display);
    ASSERT_TRUE(x.isOpen());
    const QString shared = logDir("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    constexpr int kEarlierRuns = 5;
    constexpr int kRefused = 6;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(shared, kEarlierRuns);
    const QMap<QString, QString> toShared { { "OSTREVA_LOG_DIR", shared } };

    auto first = start("first", display, kUser, toShared);
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    QStringList firstRun = LogFolderFiles::programLogs(shared);
    for (const QString& name : earlier) {
        firstRun.removeOne(name);
    }
    ASSERT_EQ(firstRun.size(), 1) << firstRun.join(' ').toStdString();
    for (int i = 0; i < kRefused; ++i) {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(waitUntil([&] { return QDateTime::currentSecsSinceEpoch() > second; }, 2000));
        auto refused = start(QString("refused-%1").arg(i), display, kUser, toShared);
        ASSERT_TRUE(refused->waitForFinished(kExitMs)) << i;
        EXPECT_EQ(refused->exitCode(), 1) << i;
    }
    EXPECT_EQ(x.findWindow(kTitle), window) << "a refused start showed a window";
    if (killed) {
        first->kill();
        ASSERT_TRUE(first->waitForFinished(kExitMs));
    } else {
        ASSERT_NO_FATAL_FAILURE(closeWithMenuOpen(x, window, *first));
    }

    auto again = start("again", display, kUser, toShared);
    const unsigned long againWindow = waitForWindow(x);
    ASSERT_NE(againWindow, 0UL);
    const QStringList kept = LogFolderFiles::programLogs(shared);
    EXPECT_EQ(kept.size(), kEarlierRuns + 2) << kept.join(' ').toStdString();
    for (const QString& name : earlier + firstRun) {
        EXPECT_TRUE(kept.contains(name)) << name.toStdString() << " was removed";
    }
    int refusals = 0;
    for (const QString& name : kept) {
        refusals += readFile(shared + "/" + name).count("程序已经在运行！");
    }
    EXPECT_EQ(refusals, kRefused);
    closeFromTitleBar(x, againWindow, *again);
}

INSTANTIATE_TEST_SUITE_P(RunningCopy, ProgramRefusedStarts, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Killed" : "Closed"; });

// Copies that share the log folder but not the lock (two users of one installation, a shared OSTREVA_LOG_DIR) start
// and end while one runs: its current file, which it holds, is never removed, and what it logs later reaches it.
TEST_F(ProgramProcess, CopiesWithALockOfTheirOwnLeaveTheRunningCopysFile)
{
    PrivateXServer server(1920, 1080);
    PrivateXServer othersServer(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    ASSERT_FALSE(othersServer.display().isEmpty());
    XClient x(server.display());
    XClient othersX(othersServer.display());
    ASSERT_TRUE(x.isOpen());
    ASSERT_TRUE(othersX.isOpen());
    const QString shared = logDir("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    const QMap<QString, QString> toShared { { "OSTREVA_LOG_DIR", shared } };

    auto running = start("running", server.display(), "running-user", toShared);
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    const QStringList files = LogFolderFiles::programLogs(shared);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    const QString current = shared + "/" + files.first();
    // A full folder of logs dated after the running copy's last write, however often it writes: its file is the
    // oldest, the first an unlocked cleanup would take.
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    for (int i = 0; i < WriteLog::kMaxLogFiles; ++i) {
        QFile file(shared + "/" + WriteLog::fileNameFor(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier run\n");
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(later.addSecs(i), QFileDevice::FileModificationTime));
    }

    constexpr int kOthers = WriteLog::kMaxLogFiles + 1;
    for (int i = 0; i < kOthers; ++i) {
        const QString name = QString("other-%1").arg(i);
        auto other = start(name, othersServer.display(), name, toShared);
        const unsigned long otherWindow = waitForWindow(othersX);
        ASSERT_NE(otherWindow, 0UL) << i;
        ASSERT_NO_FATAL_FAILURE(closeFromTitleBar(othersX, otherWindow, *other)) << i;
    }
    EXPECT_TRUE(QFile::exists(current)) << LogFolderFiles::programLogs(shared).join(' ').toStdString();
    EXPECT_LE(LogFolderFiles::programLogs(shared).size(), WriteLog::kMaxLogFiles);

    clickAt(x, window, kSettingsButton);
    EXPECT_TRUE(waitUntil([&] { return readFile(current).contains(kSettingsMenuRecord); }, kFlushMs))
        << readFile(current).right(2000).toStdString();
    ASSERT_NO_FATAL_FAILURE(closeWithMenuOpen(x, window, *running));
}

// Links named like the names the program may give its file, pointing out of the folder: the program writes a file
// of its own in the folder, says why, and the file the links point to stays as it was.
TEST_F(ProgramProcess, LinksNamedLikeItsFileAreNotWrittenThrough)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    const QString folder = logDir("linked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = m_root.path() + "/outside.txt";
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one line\n");
    }
    // Wide enough for any start-up time the program may take, within the names it tries.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < WriteLog::kNameTries - 5; ++s) {
        ASSERT_TRUE(QFile::link(outside, folder + "/" + WriteLog::fileNameFor(now.addSecs(s))));
    }

    auto program = start("linked", server.display());
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    closeFromTitleBar(x, window, *program);

    EXPECT_EQ(readFile(outside), "one line\n");
    QStringList own;
    for (const QString& name : LogFolderFiles::programLogs(folder)) {
        if (!QFileInfo(folder + "/" + name).isSymLink()) {
            own << name;
        }
    }
    ASSERT_EQ(own.size(), 1) << own.join(' ').toStdString();
    const QString text = readFile(folder + "/" + own.first());
    EXPECT_TRUE(text.contains("Loaded font:"));
    EXPECT_TRUE(text.contains("log file name refused: ")) << text.left(2000).toStdString();
}

// A full log folder that also holds other files: the start-up cleanup takes the program's own oldest files and
// leaves a user's files, another program's logs and names that only look like the program's as they were.
TEST_F(ProgramProcess, StartUpCleanupRemovesOnlyTheProgramsOwnLogs)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    const QString folder = logDir("tidy");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder, WriteLog::kMaxLogFiles + 2);
    ASSERT_NO_FATAL_FAILURE(LogFolderFiles::writeForeign(folder));

    auto program = start("tidy", server.display());
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    // The cleanup is over before the window is built.
    QStringList kept = LogFolderFiles::programLogs(folder);
    EXPECT_EQ(kept.size(), WriteLog::kMaxLogFiles) << kept.join(' ').toStdString();
    for (const QString& name : earlier.mid(earlier.size() - (WriteLog::kMaxLogFiles - 1))) {
        EXPECT_TRUE(kept.removeOne(name)) << name.toStdString();
    }
    EXPECT_EQ(kept.size(), 1) << "this run's file and nothing else: " << kept.join(' ').toStdString();
    EXPECT_EQ(LogFolderFiles::changedForeign(folder), QStringList());
    closeFromTitleBar(x, window, *program);
}

TEST_F(ProgramProcess, StartsAgainAfterBeingKilled)
{
    // An X server of its own: windows of tests running beside it cannot come between the pointer and the window.
    PrivateXServer server(1920, 1080);
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty());
    XClient x(display);
    ASSERT_TRUE(x.isOpen());
    auto killed = start("killed", display);
    ASSERT_NE(waitForWindow(x), 0UL);
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(kExitMs));
    EXPECT_TRUE(QFile::exists(lockFile()));

    auto next = start("next", display);
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    EXPECT_EQ(next->state(), QProcess::Running);
    closeFromTitleBar(x, window, *next);
}

// No runtime folder (neither the given one nor Qt's own in the temporary folder) and no cache folder can be
// made: each path is, or would sit under, a plain file, which no user, root included, can write into. No copy
// runs, so the program starts, and says it runs unguarded.
TEST_F(ProgramProcess, StartsWithoutTheLockWhenNoFolderCanHoldIt)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    const QString temporary = m_root.path() + "/tmp-unguarded";
    ASSERT_TRUE(QDir().mkpath(temporary));
    const passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    const QString plainFiles[] = { m_root.path() + "/plain-file", temporary + "/runtime-" + account->pw_name };
    for (const QString& path : plainFiles) {
        QFile plain(path);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    auto program = start("unguarded", server.display(), kUser,
        { { "XDG_RUNTIME_DIR", plainFiles[0] + "/runtime" }, { "TMPDIR", temporary },
            { "XDG_CACHE_HOME", plainFiles[0] + "/cache" } });
    unsigned long window = 0;
    waitUntil([&] { return (window = x.findWindow(kTitle)) != 0 || program->state() != QProcess::Running; }, kStartMs);
    EXPECT_NE(window, 0UL) << "exit code " << program->exitCode();
    ASSERT_EQ(program->state(), QProcess::Running);
    closeFromTitleBar(x, window, *program);
    EXPECT_TRUE(logText("unguarded").contains("Could not make the lock file"));
    EXPECT_FALSE(logText("unguarded").contains("程序已经在运行！"));
}

// Two users on one computer, each on a display of their own: the temporary folder is shared, the lock is not.
TEST_F(ProgramProcess, AnotherUsersCopyNeverStopsThisOne)
{
    PrivateXServer firstServer(1920, 1080);
    PrivateXServer secondServer(1920, 1080);
    ASSERT_FALSE(firstServer.display().isEmpty());
    ASSERT_FALSE(secondServer.display().isEmpty());
    XClient firstX(firstServer.display());
    XClient secondX(secondServer.display());
    ASSERT_TRUE(firstX.isOpen());
    ASSERT_TRUE(secondX.isOpen());

    auto first = start("first", firstServer.display(), "first-user");
    const unsigned long firstWindow = waitForWindow(firstX);
    ASSERT_NE(firstWindow, 0UL);
    auto second = start("second", secondServer.display(), "second-user");
    unsigned long secondWindow = 0;
    waitUntil([&] { return (secondWindow = secondX.findWindow(kTitle)) != 0 || second->state() != QProcess::Running; },
        kStartMs);
    EXPECT_NE(secondWindow, 0UL) << "exit code " << second->exitCode();
    EXPECT_EQ(second->state(), QProcess::Running);
    EXPECT_FALSE(logText("second").contains("程序已经在运行！"));
    EXPECT_TRUE(QFile::exists(lockFile("first-user")));
    EXPECT_TRUE(QFile::exists(lockFile("second-user")));
    EXPECT_FALSE(QFile::exists(tmpDir() + "/Ostreva.lock"));

    for (auto [process, x, window] :
        { std::make_tuple(first.get(), &firstX, firstWindow), std::make_tuple(second.get(), &secondX, secondWindow) }) {
        if (process->state() != QProcess::Running || window == 0) {
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(closeFromTitleBar(*x, window, *process));
    }
}

// FFmpeg's capture inputs bring a large part of the system's media stack with them; the program loads them when
// capture first starts, not to show its window.
TEST_F(ProgramProcess, ShowsItsWindowWithoutTheCaptureInputsLibrary)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    auto program = start("plain", server.display());
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    QFile maps(QString("/proc/%1/maps").arg(program->processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("/libavdevice.so"));
    EXPECT_TRUE(mapped.contains("/libavformat.so")) << "the look at the mappings found none of FFmpeg";
    closeFromTitleBar(x, window, *program);
}

struct ScaleCase
{
    int screenWidth;
    int screenHeight;
    QSize window;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.screenWidth << "x" << c.screenHeight;
}

class ProgramScale : public ProgramProcess, public testing::WithParamInterface<ScaleCase>
{
};

TEST_P(ProgramScale, WindowGrowsWithTheDisplay)
{
    PrivateXServer server(GetParam().screenWidth, GetParam().screenHeight);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    auto program = start("scaled", server.display());
    const unsigned long window = waitForWindow(x);
    ASSERT_NE(window, 0UL);
    EXPECT_EQ(x.geometry(window).size(), GetParam().window);
    closeFromTitleBar(x, window, *program);
}

INSTANTIATE_TEST_SUITE_P(Displays, ProgramScale,
    testing::Values(ScaleCase { 2560, 1440, QSize(1200, 900) }, ScaleCase { 3840, 2160, QSize(1600, 1200) }),
    [](const testing::TestParamInfo<ScaleCase>& info) {
        return std::to_string(info.param.screenWidth) + "x" + std::to_string(info.param.screenHeight);
    });

} // namespace
