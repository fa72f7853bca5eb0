// A log folder that users share (writable by all, as /tmp is): another user's files named like the program's are
// never written, neither by the copy that runs nor by a start refused beside it. Starting the program as another
// user needs root, so elsewhere these are skipped.
#include "ProgramProcess.h"
#include "services/WriteLog.h"
#include "support/LogFolderFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Accounts with no name of their own: the program's user and another user of the same computer.
constexpr uid_t kProgramUser = 65534;
constexpr uid_t kOtherUser = 65533;
const char* const kRefusal = "程序已经在运行！";

class SharedLogFolder : public ProgramProcess
{
protected:
    void SetUp() override
    {
        ProgramProcess::SetUp();
        if (!canRunAsAnotherUser()) {
            GTEST_SKIP() << "starting the program as another user needs root and setpriv";
        }
        ASSERT_NO_FATAL_FAILURE(openToOtherUsers());
        ASSERT_TRUE(QDir().mkpath(shared()));
        ASSERT_EQ(::chmod(QFile::encodeName(shared()).constData(), 01777), 0);
    }

    QString shared() const { return logDir("shared"); }

    std::unique_ptr<QProcess> startCopy(const QString& copy, const QString& display)
    {
        return start(copy, display, kUser, { { "OSTREVA_LOG_DIR", shared() } }, kProgramUser);
    }

    // An empty file anybody may write, made by the other user.
    void plant(const QString& name)
    {
        const QString path = shared() + "/" + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser), 0);
        m_planted << name;
    }

    // The planted files that are gone or no longer empty.
    QStringList plantedTouched() const
    {
        QStringList touched;
        for (const QString& name : m_planted) {
            const QFileInfo file(shared() + "/" + name);
            if (!file.exists() || file.size() != 0) {
                touched << QString("%1 (%2 bytes)").arg(name).arg(file.exists() ? file.size() : -1);
            }
        }
        return touched;
    }

    // The program's files in the folder its user owns.
    QStringList programsOwn() const
    {
        QStringList own;
        for (const QString& name : LogFolderFiles::programLogs(shared())) {
            if (QFileInfo(shared() + "/" + name).ownerId() == kProgramUser) {
                own << name;
            }
        }
        return own;
    }

    // This user reaches no sound server here, so the program may be showing its missing-component box, which would
    // take a click on the close button: the copy is ended as a session's end would end it.
    static void endCopy(QProcess& process)
    {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(kExitMs));
    }

    QStringList m_planted;
};

// The other user has made the names of the seconds ahead: the program passes them over, writes a file of its own
// and says why.
TEST_F(SharedLogFolder, TheRunWritesAFileOfItsOwnPastAnotherUsersFiles)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    // Wide enough for any start-up time the program may take, within the names it tries.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < WriteLog::kNameTries - 5; ++s) {
        ASSERT_NO_FATAL_FAILURE(plant(WriteLog::fileNameFor(now.addSecs(s))));
    }

    auto program = startCopy("running", server.display());
    ASSERT_NE(waitForWindow(x), 0UL);
    QStringList own;
    EXPECT_TRUE(waitUntil(
        [&] {
            own = programsOwn();
            return own.size() == 1 && readFile(shared() + "/" + own.first()).contains("Loaded font:");
        },
        kFlushMs))
        << LogFolderFiles::programLogs(shared()).join(' ').toStdString();
    endCopy(*program);

    EXPECT_EQ(plantedTouched(), QStringList());
    ASSERT_EQ(own.size(), 1) << LogFolderFiles::programLogs(shared()).join(' ').toStdString();
    const QString text = readFile(shared() + "/" + own.first());
    EXPECT_TRUE(text.contains("log file name refused: ")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("(another user's file)")) << text.left(2000).toStdString();
}

// Beside the running copy's file stands a newer one of another user's, held open as a running copy holds its own:
// a refused start's record still goes to the end of the running copy's file.
TEST_F(SharedLogFolder, ARefusedStartsRecordGoesToTheRunningCopysOwnFile)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    auto running = startCopy("running", server.display());
    ASSERT_NE(waitForWindow(x), 0UL);
    const QStringList own = programsOwn();
    ASSERT_EQ(own.size(), 1) << LogFolderFiles::programLogs(shared()).join(' ').toStdString();
    const QString current = shared() + "/" + own.first();

    const QString later = WriteLog::fileNameFor(QDateTime::currentDateTime().addSecs(3600));
    ASSERT_NO_FATAL_FAILURE(plant(later));
    const int held = ::open(QFile::encodeName(shared() + "/" + later).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    auto refused = startCopy("refused", server.display());
    ASSERT_TRUE(refused->waitForFinished(kExitMs));
    EXPECT_EQ(refused->exitCode(), 1);
    ::close(held);

    EXPECT_EQ(plantedTouched(), QStringList());
    EXPECT_EQ(programsOwn(), own);
    EXPECT_EQ(readFile(current).count(kRefusal), 1) << readFile(current).right(2000).toStdString();
    endCopy(*running);
}

} // namespace
