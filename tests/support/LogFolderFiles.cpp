/*
 * Fills a test's log folder and reads it back. Each foreign file holds its own name and gets one
 * fixed modification time, earlier than any earlier run's log, so changedForeign() spots any file
 * a cleanup removed, rewrote or touched. Earlier logs are named by WriteLog's own naming from a
 * fixed base and dated a day apart, starting 30 days back. programLogs() picks out files that
 * match the program's name pattern exactly, sorted by name.
 */
#include "support/LogFolderFiles.h"

#include "services/WriteLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QDateTime kForeignTime(QDate(2019, 6, 1), QTime(12, 0));
// Earlier runs' names start here, long before any run of a test.
const QDateTime kEarlierNames(QDate(2020, 1, 1), QTime(0, 0));
constexpr int kEarlierDays = 30;

} // namespace

namespace LogFolderFiles {

QStringList foreignNames()
{
    return {
        "notes.log",
        "Build.LOG",
        "a.log",
        "2026-01-01_00-00-00.log.bak",
        "2026-01-01_00-00-0.log",
        "2026-01-01_00-00-00.LOG",
        "2026-01-01-00-00-00.log",
        "x2026-01-01_00-00-00.log",
        QString::fromUtf8("٢٠٢٦-01-01_00-00-00.log"),
        "notes.txt",
    };
}

void writeForeign(const QString& folder)
{
    for (const QString& name : foreignNames()) {
        QFile file(QDir(folder).filePath(name));
        // ASSERT leaves this function at the first file that cannot be opened, so no later file is
        // written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(name.toUtf8());
        // Written out first: a flush on closing would date the file again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(kForeignTime, QFileDevice::FileModificationTime)) << name.toStdString();
    }
}

QStringList changedForeign(const QString& folder)
{
    QStringList changed;
    for (const QString& name : foreignNames()) {
        QFile file(QDir(folder).filePath(name));
        // A file counts as changed when it is missing, its content differs from its name, or its
        // modification time moved.
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != name.toUtf8()
            || file.fileTime(QFileDevice::FileModificationTime) != kForeignTime) {
            changed << name;
        }
    }
    return changed;
}

QStringList writeEarlierLogs(const QString& folder, int count)
{
    const QDateTime now = QDateTime::currentDateTime();
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Names run against age: with count 3, i = 0 gets the base plus 3 s and a time 30 days
        // back, while i = 2 gets the base plus 1 s and 28 days back.
        const QString name = WriteLog::fileNameFor(kEarlierNames.addSecs(count - i));
        QFile file(QDir(folder).filePath(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; the name of a file that failed is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("earlier run\n");
        EXPECT_TRUE(file.flush());
        EXPECT_TRUE(file.setFileTime(now.addDays(-kEarlierDays + i), QFileDevice::FileModificationTime));
        names << name;
    }
    return names;
}

QStringList programLogs(const QString& folder)
{
    // Anchored, with ASCII digits only and a lower-case .log, so none of the names in
    // foreignNames() match.
    static const QRegularExpression kName("^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.log$");
    // Sorted by name, and for this pattern that is the order of the times in the names.
    return QDir(folder).entryList(QDir::Files, QDir::Name).filter(kName);
}

QStringList emptyProgramLogs(const QString& folder)
{
    QStringList empty;
    for (const QString& name : programLogs(folder)) {
        // Only files of size zero.
        if (QFileInfo(QDir(folder).filePath(name)).size() == 0) {
            empty << name;
        }
    }
    return empty;
}

} // namespace LogFolderFiles
