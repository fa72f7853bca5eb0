// A log folder on a drive that keeps no owners (exFAT, as a USB stick or a dual-boot data partition is mounted):
// the drive shows its mount's one owner for everything on it, never the program's user, and the program logs there
// as in a folder of its own. Mounting the drive and starting the program as another user need root, so elsewhere
// this is skipped.
#include "ProgramProcess.h"
#include "services/WriteLog.h"
#include "support/FixedOwnerMount.h"
#include "support/LogFolderFiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An account with no name of its own, neither the drive's owner nor root.
constexpr uid_t kProgramUser = 65534;
const char* const kRefusal = "程序已经在运行！";

class OwnerlessLogFolder : public ProgramProcess
{
protected:
    void SetUp() override
    {
        ProgramProcess::SetUp();
        if (!canRunAsAnotherUser()) {
            GTEST_SKIP() << "starting the program as another user needs root and setpriv";
        }
        ASSERT_NO_FATAL_FAILURE(openToOtherUsers());
        m_drive = std::make_unique<FixedOwnerMount>(FixedOwnerMount::Kind::ExfatDrive, m_root.path() + "/drive");
        if (!m_drive->isMounted()) {
            GTEST_SKIP() << m_drive->skipReason().toStdString();
        }
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    QString folder() const { return m_drive->path() + "/log"; }

    std::unique_ptr<QProcess> startCopy(const QString& copy, const QString& display)
    {
        return start(copy, display, kUser, { { "OSTREVA_LOG_DIR", folder() } }, kProgramUser);
    }

    // Unmounted last, once every copy has ended.
    std::unique_ptr<FixedOwnerMount> m_drive;
};

TEST_F(OwnerlessLogFolder, TheRunsOwnFileTheLimitAndTheRefusedStartsRecord)
{
    PrivateXServer server(1920, 1080);
    ASSERT_FALSE(server.display().isEmpty());
    XClient x(server.display());
    ASSERT_TRUE(x.isOpen());
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder(), WriteLog::kMaxLogFiles + 2);
    ASSERT_EQ(QFileInfo(folder() + "/" + earlier.first()).ownerId(), FixedOwnerMount::kDriveOwner);

    auto running = startCopy("running", server.display());
    ASSERT_NE(waitForWindow(x), 0UL);
    QString own;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList files = LogFolderFiles::programLogs(folder());
            for (const QString& name : files) {
                if (!earlier.contains(name)) {
                    own = name;
                }
            }
            return !own.isEmpty() && readFile(folder() + "/" + own).contains("Loaded font:");
        },
        kFlushMs))
        << LogFolderFiles::programLogs(folder()).join(' ').toStdString();
    ASSERT_FALSE(own.isEmpty());
    QStringList expected = earlier.mid(earlier.size() - (WriteLog::kMaxLogFiles - 1));
    expected << own;
    expected.sort();
    EXPECT_EQ(LogFolderFiles::programLogs(folder()), expected);
    EXPECT_FALSE(readFile(folder() + "/" + own).contains("log file name refused"));

    auto refused = startCopy("refused", server.display());
    ASSERT_TRUE(refused->waitForFinished(kExitMs));
    EXPECT_EQ(refused->exitCode(), 1);
    EXPECT_EQ(readFile(folder() + "/" + own).count(kRefusal), 1)
        << readFile(folder() + "/" + own).right(2000).toStdString();
    EXPECT_EQ(LogFolderFiles::programLogs(folder()), expected);

    // This user reaches no sound server here, so the copy may be showing a box: it ends as a session's end ends it.
    running->terminate();
    EXPECT_TRUE(running->waitForFinished(kExitMs));
    EXPECT_EQ(LogFolderFiles::programLogs(folder()), expected);
    EXPECT_EQ(LogFolderFiles::emptyProgramLogs(folder()), QStringList());
}

} // namespace
