// The log writer against real files in a temporary folder: record format, escaping and cutting, file name,
// rotation at start and by size, flushing, appending, a fatal message, the tear-down, and a receiver's text on
// its way through the hook.
#include "platform/files/LockedFile.h"
#include "services/LogHook.h"
#include "services/WriteLog.h"
#include "support/CaseLabel.h"
#include "support/FixedOwnerMount.h"
#include "support/LogFolderFiles.h"
#include "support/QtPrinters.h"
#include "support/TestHub.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 10000;
const char* const kFatalChildFolder = "OSTREVA_TEST_FATAL_LOG_DIR";
const QRegularExpression kTimePrefix(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] )");

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList logFiles(const QString& folder)
{
    return LogFolderFiles::programLogs(folder);
}

// Waits until the writer has rotated and opened its file.
QString waitForFile(WriteLog& writer)
{
    QString path;
    (void)QTest::qWaitFor(
        [&] {
            path = writer.logFilePath();
            return !path.isEmpty();
        },
        kWaitMs);
    return path;
}

bool waitForContent(const QString& path, const QString& text)
{
    return QTest::qWaitFor([&] { return readAll(path).contains(text); }, kWaitMs);
}

// Names of the seconds from `from` on, `count` of them.
QStringList namesFrom(const QDateTime& from, int count)
{
    QStringList names;
    for (int s = 0; s < count; ++s) {
        names << WriteLog::fileNameFor(from.addSecs(s));
    }
    return names;
}

bool anyFileContains(const QString& folder, const QString& text)
{
    for (const QString& name : logFiles(folder)) {
        if (readAll(QDir(folder).filePath(name)).contains(text)) {
            return true;
        }
    }
    return false;
}

// A steady stream of records of about a kilobyte until the writer has written `files` files; counts into `records`.
bool streamUntilFiles(WriteLog& writer, int files, int& records)
{
    const QString filler(1000, 'r');
    QSet<QString> used;
    return QTest::qWaitFor(
        [&] {
            writer.writeToFile(QtInfoMsg, QMessageLogContext(), QString("record %1 ").arg(records++) + filler);
            const QString path = writer.logFilePath();
            if (!path.isEmpty()) {
                used.insert(path);
            }
            return used.size() >= files;
        },
        30000);
}

// Files earlier runs left, one short of the limit.
constexpr int kEarlier = WriteLog::kMaxLogFiles - 1;

struct RecordCase
{
    const char* label;
    QtMsgType type;
    QString message;
    const char* function;
    int line;
    const char* file;
    QString expected; // the record after "[time] "
};

void PrintTo(const RecordCase& c, std::ostream* out)
{
    *out << c.label;
}

class RecordFormat : public testing::TestWithParam<RecordCase>
{
};

TEST_P(RecordFormat, OneRecordAsWritten)
{
    const RecordCase& c = GetParam();
    QTemporaryDir folder;
    QDateTime before;
    QDateTime after;
    {
        WriteLog writer(nullptr, folder.path());
        writer.initLog();
        ASSERT_FALSE(waitForFile(writer).isEmpty());
        before = QDateTime::currentDateTime();
        writer.writeToFile(c.type, QMessageLogContext(c.file, c.line, c.function, "default"), c.message);
        after = QDateTime::currentDateTime();
    } // the last flush runs as the writer goes

    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    QString text = readAll(folder.filePath(files.first()));
    const QRegularExpressionMatch time = kTimePrefix.match(text);
    ASSERT_TRUE(time.hasMatch()) << text.toStdString();
    EXPECT_EQ(text.mid(time.capturedLength()), c.expected);
    const QDateTime stamped = QDateTime::fromString(time.captured().mid(1, 23), "yyyy-MM-dd hh:mm:ss.zzz");
    EXPECT_TRUE(stamped >= before && stamped <= after) << time.captured().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, RecordFormat,
    testing::Values(RecordCase { "debug", QtDebugMsg, "hello", "f", 12, "a", "[Debug][hello][f][12][a]\n" },
        RecordCase { "placeholders_untouched", QtWarningMsg, "%1 and %2", "%3", 7, "%4.cpp",
            "[Warning][%1 and %2][%3][7][%4.cpp]\n" },
        RecordCase {
            "line_feeds_escaped", QtInfoMsg, "one\ntwo\n", "g", 1, "b.cpp", "[Info][one\\ntwo\\n][g][1][b.cpp]\n" },
        RecordCase { "control_characters_escaped", QtDebugMsg, QString("a\tb\rc\x1b[2Jd\x7f") + QChar(0x85) + QChar(0),
            "f", 2, "c.cpp", "[Debug][a\\x09b\\x0dc\\x1b[2Jd\\x7f\\x85\\x00][f][2][c.cpp]\n" },
        RecordCase { "forged_record_stays_inside", QtDebugMsg,
            "x\n[2026-01-01 00:00:00.000] [Info][Update package saved: /home/u/evil.tar.gz]", "h", 3, "d.cpp",
            "[Debug][x\\n[2026-01-01 00:00:00.000] [Info][Update package saved: /home/u/evil.tar.gz]][h][3][d.cpp]\n" },
        RecordCase { "line_separators_and_direction_controls_escaped", QtDebugMsg,
            QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c" + QChar(0x202a) + QChar(0x202b) + QChar(0x202c)
                + QChar(0x202d) + QChar(0x202e) + QChar(0x2066) + QChar(0x2067) + QChar(0x2068) + QChar(0x2069) + "d",
            "f", 4, "e.cpp",
            "[Debug][a\\u2028b\\u2029c\\u202a\\u202b\\u202c\\u202d\\u202e\\u2066\\u2067\\u2068\\u2069d][f][4][e.cpp]"
            "\n" },
        RecordCase { "their_neighbours_kept", QtDebugMsg,
            QString(QChar(0x2027)) + QChar(0x202f) + QChar(0x2065) + QChar(0x206a), "f", 5, "e.cpp",
            QString("[Debug][") + QChar(0x2027) + QChar(0x202f) + QChar(0x2065) + QChar(0x206a) + "][f][5][e.cpp]\n" },
        RecordCase { "critical_is_error", QtCriticalMsg, "bad", "h", 3, "c", "[Error][bad][h][3][c]\n" },
        RecordCase { "no_context", QtDebugMsg, QString::fromUtf8("Grüße 📺"), nullptr, 0, nullptr,
            QString::fromUtf8("[Debug][Grüße 📺][][0][]\n") }),
    CaseLabel());

struct CutCase
{
    const char* label;
    QString message;
    QString expected;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.label;
}

class LongMessage : public testing::TestWithParam<CutCase>
{
};

TEST_P(LongMessage, CutOnACharacterBoundaryWithAMarker)
{
    const QString kept = WriteLog::recordMessage(GetParam().message);
    EXPECT_EQ(kept, GetParam().expected);
    const int marker = kept.indexOf(" [...cut, ");
    EXPECT_LE(kept.left(marker < 0 ? kept.size() : marker).toUtf8().size(), WriteLog::kMaxMessageBytes);
    // No half character: the text survives a round trip through UTF-8.
    EXPECT_EQ(QString::fromUtf8(kept.toUtf8()), kept);
}

constexpr int kLimit = WriteLog::kMaxMessageBytes;

QString as(int count)
{
    return QString(count, 'a');
}

QString cutAt(int wholeBytes)
{
    return QString(" [...cut, %1 bytes in all]").arg(wholeBytes);
}

INSTANTIATE_TEST_SUITE_P(Limits, LongMessage,
    testing::Values(CutCase { "exactly_the_limit", as(kLimit), as(kLimit) },
        CutCase { "one_byte_over", as(kLimit + 1), as(kLimit) + cutAt(kLimit + 1) },
        CutCase {
            "two_byte_character_across", as(kLimit - 1) + QString::fromUtf8("éb"), as(kLimit - 1) + cutAt(kLimit + 2) },
        CutCase { "three_byte_character_just_fits", as(kLimit - 3) + QString::fromUtf8("中x"),
            as(kLimit - 3) + QString::fromUtf8("中") + cutAt(kLimit + 1) },
        CutCase {
            "surrogate_pair_not_split", as(kLimit - 3) + QString::fromUtf8("📺"), as(kLimit - 3) + cutAt(kLimit + 1) },
        CutCase { "escape_not_split", as(kLimit - 2) + QString("\x01"), as(kLimit - 2) + cutAt(kLimit - 1) },
        CutCase { "escaped_line_feed_just_fits", as(kLimit - 2) + "\n", as(kLimit - 2) + "\\n" },
        CutCase { "escaped_separator_just_fits", as(kLimit - 6) + QChar(0x2028), as(kLimit - 6) + "\\u2028" },
        CutCase {
            "direction_escape_not_split", as(kLimit - 5) + QChar(0x202e), as(kLimit - 5) + cutAt(kLimit - 5 + 3) },
        CutCase { "megabyte", QString(1 << 20, 'z'), QString(kLimit, 'z') + cutAt(1 << 20) }),
    CaseLabel());

TEST(LogFileName, StartTimeWithSecondsThenLog)
{
    EXPECT_EQ(WriteLog::fileNameFor(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "2024-03-05_07-08-09.log");

    QTemporaryDir folder;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    WriteLog writer(nullptr, folder.path());
    writer.initLog();
    const QString path = waitForFile(writer);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), QDir(folder.path()).absolutePath());
    const QDateTime started = QDateTime::fromString(info.completeBaseName(), "yyyy-MM-dd_hh-mm-ss");
    ASSERT_TRUE(started.isValid()) << path.toStdString();
    EXPECT_EQ(info.suffix(), "log");
    EXPECT_TRUE(started >= before.addMSecs(-before.time().msec()) && started <= after) << path.toStdString();
}

struct RotationCase
{
    int earlierLogs;
    int remainingEarlier;
};

void PrintTo(const RotationCase& c, std::ostream* out)
{
    *out << c.earlierLogs << " earlier, " << c.remainingEarlier << " kept";
}

// At start, or once asked by a program that knows it is the copy that runs.
class Rotation : public testing::TestWithParam<std::tuple<RotationCase, WriteLog::OldFiles>>
{
};

TEST_P(Rotation, OldestOfTheProgramsOwnGoUntilSevenWithTheNewFile)
{
    const auto [counts, oldFiles] = GetParam();
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), counts.earlierLogs);
    ASSERT_NO_FATAL_FAILURE(LogFolderFiles::writeForeign(folder.path()));

    WriteLog writer(nullptr, folder.path());
    writer.initLog(oldFiles);
    if (oldFiles == WriteLog::OldFiles::KeepUntilAsked) {
        // Nothing opened and nothing removed until asked.
        EXPECT_TRUE(writer.logFilePath().isEmpty());
        QStringList untouched = earlier;
        untouched.sort();
        EXPECT_EQ(logFiles(folder.path()), untouched);
        writer.removeOldFiles();
    }
    const QString newFile = QFileInfo(waitForFile(writer)).fileName();

    QStringList expected = earlier.mid(earlier.size() - counts.remainingEarlier);
    expected << newFile;
    expected.sort();
    EXPECT_EQ(logFiles(folder.path()), expected);
    EXPECT_EQ(LogFolderFiles::changedForeign(folder.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Counts, Rotation,
    testing::Combine(
        testing::Values(RotationCase { 10, 6 }, RotationCase { 7, 6 }, RotationCase { 6, 6 }, RotationCase { 0, 0 }),
        testing::Values(WriteLog::OldFiles::RemoveAtStart, WriteLog::OldFiles::KeepUntilAsked)),
    [](const testing::TestParamInfo<Rotation::ParamType>& info) {
        const RotationCase& counts = std::get<0>(info.param);
        return std::to_string(counts.earlierLogs) + "_earlier_"
            + (std::get<1>(info.param) == WriteLog::OldFiles::RemoveAtStart ? "at_start" : "when_asked");
    });

// Other files in the folder neither count nor go, though they are older than every log.
TEST(SizeRotation, AFullFileGivesWayToANewOneWithinTheSevenFileLimit)
{
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), kEarlier);
    constexpr qint64 kFileLimit = 4096;
    int records = 0;
    {
        WriteLog writer(nullptr, folder.path(), kFileLimit);
        writer.initLog();
        // Only once the start is over: these meet the rule for a full file alone.
        ASSERT_FALSE(waitForFile(writer).isEmpty());
        ASSERT_NO_FATAL_FAILURE(LogFolderFiles::writeForeign(folder.path()));
        // Three files' worth: four records of about a kilobyte fill one.
        const QString filler(1000, 'r');
        for (; records < 2 * 4 + 1; ++records) {
            writer.writeToFile(QtInfoMsg, QMessageLogContext(), QString("record %1 ").arg(records) + filler);
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return anyFileContains(folder.path(), QString("[record %1 r").arg(records - 1)); }, kWaitMs));
    }

    const QStringList files = logFiles(folder.path());
    EXPECT_EQ(files.size(), WriteLog::kMaxLogFiles) << files.join(' ').toStdString();
    EXPECT_EQ(LogFolderFiles::changedForeign(folder.path()), QStringList());
    QStringList runFiles = files;
    for (const QString& name : earlier) {
        runFiles.removeOne(name);
    }
    ASSERT_GE(runFiles.size(), 3) << files.join(' ').toStdString();
    // The oldest earlier files made room.
    for (int i = 0; i < kEarlier; ++i) {
        EXPECT_EQ(files.contains(earlier.at(i)), i >= kEarlier - (files.size() - runFiles.size())) << i;
    }
    // Nothing lost or repeated across the files, and each was left only once full.
    QStringList lines;
    for (int f = 0; f < runFiles.size(); ++f) {
        const QString path = folder.filePath(runFiles.at(f));
        if (f + 1 < runFiles.size()) {
            EXPECT_GE(QFileInfo(path).size(), kFileLimit) << runFiles.at(f).toStdString();
        }
        lines << readAll(path).split('\n', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(lines.size(), records);
    for (int i = 0; i < records; ++i) {
        ASSERT_TRUE(lines.at(i).contains(QString("[Info][record %1 r").arg(i))) << i;
    }
}

TEST(LogFlush, QueuedRecordsReachTheFileInOrder)
{
    QTemporaryDir folder;
    WriteLog writer(nullptr, folder.path());
    writer.initLog();
    const QString path = waitForFile(writer);
    const QMessageLogContext context("x.cpp", 1, "fn", "default");
    for (int i = 0; i < 50; ++i) {
        writer.writeToFile(QtDebugMsg, context, QString("record %1").arg(i));
    }

    ASSERT_TRUE(waitForContent(path, "[record 49]"));
    const QString text = readAll(path);
    int from = 0;
    for (int i = 0; i < 50; ++i) {
        const int at = text.indexOf(QString("[record %1]").arg(i), from);
        ASSERT_GE(at, from) << i;
        from = at;
    }

    // After an idle flush the writer still picks up new records.
    writer.writeToFile(QtDebugMsg, context, "later");
    EXPECT_TRUE(waitForContent(path, "[later]"));
}

TEST(LogFlush, RecordsQueuedBeforeTheThreadStartsAreWrittenFirstInOrder)
{
    QTemporaryDir folder;
    WriteLog writer(nullptr, folder.path());
    const QMessageLogContext context("y.cpp", 2, "early", "default");
    for (int i = 0; i < 20; ++i) {
        writer.writeToFile(QtInfoMsg, context, QString("queued %1").arg(i));
    }
    writer.initLog();
    const QString path = waitForFile(writer);

    ASSERT_TRUE(waitForContent(path, "[queued 19]"));
    const QStringList lines = readAll(path).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 20);
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines.at(i).endsWith(QString("[Info][queued %1][early][2][y.cpp]").arg(i))) << i;
    }
}

TEST(LogFlush, AFatalRecordBeforeTheFileIsOpenKeepsEverythingQueuedInOrder)
{
    QTemporaryDir folder;
    {
        WriteLog writer(nullptr, folder.path());
        writer.initLog();
        // Straight after the start, before the writer's thread has (normally) opened its file.
        const QMessageLogContext context("z.cpp", 3, "boot", "default");
        writer.writeToFile(QtWarningMsg, context, "first");
        writer.writeToFile(QtCriticalMsg, context, "second");
        writer.writeToFile(QtFatalMsg, context, "third");
        writer.writeToFile(QtInfoMsg, context, "fourth");
    }

    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = readAll(folder.filePath(files.first())).split('\n', Qt::SkipEmptyParts);
    const QStringList expected { "[Warning][first]", "[Error][second]", "[Error][third]", "[Info][fourth]" };
    ASSERT_EQ(lines.size(), expected.size()) << lines.join('\n').toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines.at(i).contains(QRegularExpression(
            kTimePrefix.pattern() + QRegularExpression::escape(expected.at(i) + "[boot][3][z.cpp]") + "$")))
            << lines.at(i).toStdString();
    }
}

// Critical messages that reached the handler installed by a test; the writer's thread reports them.
QMutex g_handledLock;
QStringList g_handled;

void collectingHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg) {
        QMutexLocker locker(&g_handledLock);
        g_handled << message;
    }
}

QStringList handled()
{
    QMutexLocker locker(&g_handledLock);
    return g_handled;
}

TEST(LogFlush, AFileThatCannotBeOpenedIsReportedWithItsReason)
{
    QTemporaryDir parent;
    const QString blocked = parent.filePath("blocked");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QtMessageHandler original = qInstallMessageHandler(collectingHandler);
    {
        WriteLog writer(nullptr, blocked);
        writer.initLog();
        (void)QTest::qWaitFor([] { return !handled().isEmpty(); }, kWaitMs);
    }
    qInstallMessageHandler(original);
    const QStringList messages = handled();
    ASSERT_EQ(messages.size(), 1);
    // The reason follows the fixed text.
    EXPECT_TRUE(messages.first().startsWith("open log file fail ")) << messages.first().toStdString();
    EXPECT_GT(messages.first().size(), QString("open log file fail ").size());
}

TEST(LogFlush, ASecondRunInTheSameSecondAppends)
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    // Whichever second the writer starts in, an earlier run's file of that name is already there. Six files
    // only: a seventh would start rotation, which could remove the very file this run must append to.
    for (int s = 0; s <= 5; ++s) {
        QFile file(folder.filePath(WriteLog::fileNameFor(now.addSecs(s))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier run\n");
    }

    WriteLog writer(nullptr, folder.path());
    writer.initLog();
    const QString path = waitForFile(writer);
    writer.writeToFile(QtInfoMsg, QMessageLogContext(), "this run");
    ASSERT_TRUE(waitForContent(path, "[this run]"));
    EXPECT_TRUE(readAll(path).startsWith("earlier run\n"));
}

TEST(LogFlush, WithoutAFileRecordsAreDroppedAndTheTimerKeepsGoing)
{
    QTemporaryDir parent;
    // A plain file where the folder should be: neither the folder nor the log file can be made.
    const QString blocked = parent.filePath("blocked");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    WriteLog writer(nullptr, blocked);
    writer.initLog();
    const QMessageLogContext context;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1000; ++i) {
            writer.writeToFile(QtDebugMsg, context, "nowhere to go");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return writer.pendingRecords() == 0; }, kWaitMs)) << "round " << round;
    }
    EXPECT_TRUE(writer.logFilePath().isEmpty());
}

// A moment in which no next file can be opened (here folders stand where the next seconds' files would go, as a
// removed folder, a full disk or a lost write access would fail the open): what is written once it is over reaches
// the folder, and so does the report of the failure.
TEST(LogFlush, AFailedRollOverIsTriedAgainOnceTheNextNameCanBeHad)
{
    QTemporaryDir folder;
    constexpr qint64 kFileLimit = 4096;
    const QString filler(200, 'b');
    WriteLog writer(nullptr, folder.path(), kFileLimit);
    writer.initLog();
    const QString first = waitForFile(writer);
    ASSERT_FALSE(first.isEmpty());
    // Every name the writer may try next, well past the time this test takes.
    const QDateTime firstSecond = QDateTime::fromString(QFileInfo(first).completeBaseName(), "yyyy-MM-dd_hh-mm-ss");
    const QStringList blocked = namesFrom(firstSecond.addSecs(1), 3 * WriteLog::kNameTries);
    for (const QString& name : blocked) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(name)) << name.toStdString();
    }

    int records = 0;
    const bool lost = QTest::qWaitFor(
        [&] {
            writer.writeToFile(QtInfoMsg, QMessageLogContext(), QString("blocked %1 ").arg(records++) + filler);
            return writer.logFilePath().isEmpty();
        },
        30000);
    ASSERT_TRUE(lost) << records << " records";
    // Records go on while nothing can be opened; each flush drops what it takes.
    for (int i = 0; i < 20; ++i) {
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), QString("blocked %1 ").arg(records++) + filler);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.pendingRecords() == 0; }, kWaitMs));
    EXPECT_TRUE(writer.logFilePath().isEmpty());

    for (const QString& name : blocked) {
        ASSERT_TRUE(QDir(folder.path()).rmdir(name)) << name.toStdString();
    }
    constexpr int kAfter = 10;
    for (int i = 0; i < kAfter; ++i) {
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), QString("after %1").arg(i));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return anyFileContains(folder.path(), QString("[after %1]").arg(kAfter - 1)); }, kWaitMs));
    for (int i = 0; i < kAfter; ++i) {
        EXPECT_TRUE(anyFileContains(folder.path(), QString("[after %1]").arg(i))) << i;
    }
    const QRegularExpression report(R"(\[Error\]\[open log file fail .+ \((\d+) records lost\)\])");
    QRegularExpressionMatch match;
    for (const QString& name : logFiles(folder.path())) {
        match = report.match(readAll(folder.filePath(name)));
        if (match.hasMatch()) {
            break;
        }
    }
    ASSERT_TRUE(match.hasMatch()) << logFiles(folder.path()).join(' ').toStdString();
    // At least the record that found the file full and no next one.
    EXPECT_GT(match.captured(1).toInt(), 0);
}

// What stands at the name the run would write: never written through, never emptied; the run writes a file of its
// own and says why it passed the name over.
struct ForeignNameCase
{
    const char* label;
    // Makes `path` stand for `outside`, a file beyond the log folder.
    void (*make)(const QString& path, const QString& outside);
};

void PrintTo(const ForeignNameCase& c, std::ostream* out)
{
    *out << c.label;
}

class ForeignName : public testing::TestWithParam<ForeignNameCase>
{
};

TEST_P(ForeignName, IsNotWrittenAndTheRunLogsIntoAFileOfItsOwn)
{
    QTemporaryDir outsideFolder;
    const QString outside = outsideFolder.filePath("outside.txt");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one line\n");
    }
    QTemporaryDir folder;
    const QStringList names = namesFrom(QDateTime::currentDateTime(), 10);
    for (const QString& name : names) {
        GetParam().make(folder.filePath(name), outside);
    }
    {
        WriteLog writer(nullptr, folder.path());
        writer.initLog();
        const QString path = waitForFile(writer);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(names.contains(QFileInfo(path).fileName())) << path.toStdString();
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), "this run");
        EXPECT_TRUE(waitForContent(path, "[this run]"));
        const QFileInfo written(path);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_TRUE(readAll(path).contains("log file name refused: ")) << readAll(path).toStdString();
    }
    EXPECT_EQ(readAll(outside), "one line\n");
}

INSTANTIATE_TEST_SUITE_P(LogFileNames, ForeignName,
    testing::Values(ForeignNameCase { "symbolic_link",
                        [](const QString& path, const QString& outside) { ASSERT_TRUE(QFile::link(outside, path)); } },
        ForeignNameCase { "second_name_of_a_file",
            [](const QString& path, const QString& outside) {
                ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()), 0);
            } },
        ForeignNameCase { "pipe",
            [](const QString& path, const QString&) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            } }),
    CaseLabel());

// Another user's files in a folder users share: named as the program's next files they are passed over, and as
// earlier runs' files they stay, though they count. Making them another user's needs root.
TEST(LogFileOwners, AnotherUsersFilesAreNeitherWrittenNorRemoved)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making another user's files needs root";
    }
    constexpr uid_t kOtherUser = 65533;
    const auto giveAway = [](const QString& path) {
        return ::chmod(QFile::encodeName(path).constData(), 0666) == 0
            && ::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
    };
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), WriteLog::kMaxLogFiles + 2);
    const QStringList othersEarlier = earlier.mid(0, 3);
    for (const QString& name : othersEarlier) {
        ASSERT_TRUE(giveAway(folder.filePath(name))) << name.toStdString();
    }
    const QStringList planted = namesFrom(QDateTime::currentDateTime(), 10);
    for (const QString& name : planted) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(giveAway(file.fileName())) << name.toStdString();
    }
    {
        WriteLog writer(nullptr, folder.path());
        writer.initLog();
        const QString path = waitForFile(writer);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(planted.contains(QFileInfo(path).fileName())) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).ownerId(), ::geteuid());
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), "this run");
        EXPECT_TRUE(waitForContent(path, "[this run]"));
        EXPECT_TRUE(readAll(path).contains("(another user's file)")) << readAll(path).toStdString();
    }
    for (const QString& name : planted) {
        EXPECT_EQ(QFileInfo(folder.filePath(name)).size(), 0) << name.toStdString();
    }
    const QStringList files = logFiles(folder.path());
    for (const QString& name : othersEarlier) {
        EXPECT_TRUE(files.contains(name)) << name.toStdString() << " was removed";
    }
    // This user's earlier files made what room could be made.
    for (const QString& name : earlier.mid(othersEarlier.size())) {
        EXPECT_FALSE(files.contains(name)) << name.toStdString() << " stayed";
    }
}

// A drive that keeps no owners shows its mount's one owner for the folder and every file on it, whoever made them:
// the run writes a file of its own there, the start-up cleanup keeps seven, and a start that does not run adds its
// record to the running copy's file. Nothing is left behind empty.
TEST(LogFolderWithoutOwners, LogsAsInAFolderOfTheUsersOwn)
{
    QTemporaryDir root;
    FixedOwnerMount drive(FixedOwnerMount::Kind::ExfatDrive, root.filePath("drive"));
    if (!drive.isMounted()) {
        GTEST_SKIP() << drive.skipReason().toStdString();
    }
    const QString folder = drive.path() + "/log";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder, WriteLog::kMaxLogFiles + 2);
    ASSERT_EQ(QFileInfo(folder + "/" + earlier.first()).ownerId(), FixedOwnerMount::kDriveOwner);
    {
        WriteLog running(nullptr, folder);
        running.initLog();
        const QString path = waitForFile(running);
        ASSERT_FALSE(path.isEmpty());
        running.writeToFile(QtInfoMsg, QMessageLogContext(), "this run");
        EXPECT_TRUE(waitForContent(path, "[this run]"));
        EXPECT_FALSE(readAll(path).contains("refused")) << readAll(path).toStdString();
        QStringList expected = earlier.mid(earlier.size() - (WriteLog::kMaxLogFiles - 1));
        expected << QFileInfo(path).fileName();
        expected.sort();
        EXPECT_EQ(logFiles(folder), expected);

        {
            WriteLog refused(nullptr, folder);
            refused.initLog(WriteLog::OldFiles::KeepUntilAsked);
            refused.writeToFile(QtInfoMsg, QMessageLogContext(), "refused start");
            refused.appendToRunningCopy();
        }
        EXPECT_TRUE(readAll(path).contains("[refused start]")) << readAll(path).toStdString();
        EXPECT_EQ(logFiles(folder), expected);
    }
    EXPECT_EQ(LogFolderFiles::emptyProgramLogs(folder), QStringList());
}

// Where whatever the program makes shows as a third user's (a share that maps root to an account of its own), no
// name can be used: the records are dropped as with any failed open, and no file made for them is left behind.
TEST(LogFolderWithoutOwners, AFileMadeAndThenRefusedGoesAgain)
{
    QTemporaryDir root;
    FixedOwnerMount share(FixedOwnerMount::Kind::RootShownAsAnother, root.filePath("share"));
    if (!share.isMounted()) {
        GTEST_SKIP() << share.skipReason().toStdString();
    }
    QStringList earlier = LogFolderFiles::writeEarlierLogs(share.path(), 3);
    earlier.sort();
    {
        WriteLog writer(nullptr, share.path());
        writer.initLog();
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), "dropped");
        EXPECT_TRUE(writer.logFilePath().isEmpty());
    }
    // The earlier files show as the third user's: they stay too.
    EXPECT_EQ(logFiles(share.path()), earlier);
    EXPECT_EQ(LogFolderFiles::emptyProgramLogs(share.path()), QStringList());
}

// The writer's clock as a test moves it: the system's, shifted or stopped.
class MovedClock
{
public:
    QDateTime now() const
    {
        const qint64 stopped = m_stoppedAtMs.load();
        return QDateTime::fromMSecsSinceEpoch(
            stopped >= 0 ? stopped : QDateTime::currentMSecsSinceEpoch() + m_offsetMs);
    }
    void shift(qint64 offsetMs) { m_offsetMs = offsetMs; }
    void stop() { m_stoppedAtMs = now().toMSecsSinceEpoch(); }

private:
    std::atomic<qint64> m_offsetMs { 0 };
    std::atomic<qint64> m_stoppedAtMs { -1 };
};

struct ClockCase
{
    const char* label;
    void (*move)(MovedClock& clock);
};

void PrintTo(const ClockCase& c, std::ostream* out)
{
    *out << c.label;
}

class ClockAfterTheStart : public testing::TestWithParam<ClockCase>
{
};

// However the clock moves once the run has begun (set back by a correction, or standing still), a full file gives
// way: every file stays within its limit, the names go on after the run's newest, and the run keeps its newest files.
TEST_P(ClockAfterTheStart, AFullFileGivesWayAndTheNamesGoOn)
{
    QTemporaryDir folder;
    constexpr qint64 kFileLimit = 4096;
    constexpr int kRecordsAFile = 4;
    const QString filler(1000, 'c');
    auto clock = std::make_shared<MovedClock>();
    WriteLog writer(nullptr, folder.path(), kFileLimit);
    writer.setClock([clock] { return clock->now(); });
    writer.initLog();
    ASSERT_FALSE(waitForFile(writer).isEmpty());
    // The longest record written here.
    const qint64 recordBytes
        = WriteLog::formatRecord(QString(23, '0'), "[Info]", QMessageLogContext(), "record 99999 " + filler)
              .toUtf8()
              .size();
    int records = 0;
    const auto writeFiles = [&](int files) {
        for (int i = 0; i < files * kRecordsAFile; ++i) {
            writer.writeToFile(QtInfoMsg, QMessageLogContext(), QString("record %1 ").arg(records++) + filler);
        }
        return QTest::qWaitFor(
            [&] { return anyFileContains(folder.path(), QString("[record %1 c").arg(records - 1)); }, kWaitMs);
    };
    // Files give way as the clock goes.
    ASSERT_TRUE(streamUntilFiles(writer, 2, records));
    const QString newestBefore = QFileInfo(writer.logFilePath()).fileName();

    GetParam().move(*clock);
    // A flood's worth, more than the run keeps, in several flushes.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(writeFiles(WriteLog::kMaxRunFiles)) << "round " << round;
    }

    const QStringList files = logFiles(folder.path());
    EXPECT_EQ(files.size(), WriteLog::kMaxRunFiles) << files.join(' ').toStdString();
    for (const QString& name : files) {
        EXPECT_GT(name, newestBefore);
        // Filled up to the limit, plus the one record that found the file not yet full.
        EXPECT_LE(QFileInfo(folder.filePath(name)).size(), kFileLimit + recordBytes) << name.toStdString();
    }
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(readAll(folder.filePath(files.last())).contains(QString("[record %1 c").arg(records - 1)));
}

INSTANTIATE_TEST_SUITE_P(LogFileNames, ClockAfterTheStart,
    testing::Values(ClockCase { "set_back_an_hour", [](MovedClock& clock) { clock.shift(-3600 * 1000); } },
        ClockCase { "standing_still", [](MovedClock& clock) { clock.stop(); } }),
    CaseLabel());

// A file held by another open file, as another copy of the program holds the file it writes.
LockedFile::Opening holdFile(const QString& path)
{
    return LockedFile::openForAppend(path, false);
}

// The oldest earlier file is another copy's current one: the cleanup passes it over, and it counts.
TEST(LogFileLocks, TheCleanupLeavesAFileAnotherCopyWritesAndCountsIt)
{
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), WriteLog::kMaxLogFiles + 3);
    const LockedFile::Opening held = holdFile(folder.filePath(earlier.first()));
    ASSERT_EQ(held.outcome, LockedFile::Outcome::Opened) << held.reason.toStdString();

    WriteLog writer(nullptr, folder.path());
    writer.initLog();
    const QString newFile = QFileInfo(waitForFile(writer)).fileName();
    ASSERT_FALSE(newFile.isEmpty());
    QStringList expected = earlier.mid(earlier.size() - (WriteLog::kMaxLogFiles - 2));
    expected << earlier.first() << newFile;
    expected.sort();
    EXPECT_EQ(logFiles(folder.path()), expected);
    LockedFile::close(held.descriptor);
}

// A run that fills file after file makes room among the earlier runs' files, passing over the one another copy holds.
TEST(LogFileLocks, ARollOverLeavesAFileAnotherCopyWrites)
{
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), kEarlier);
    const LockedFile::Opening held = holdFile(folder.filePath(earlier.first()));
    ASSERT_EQ(held.outcome, LockedFile::Outcome::Opened) << held.reason.toStdString();
    constexpr qint64 kFileLimit = 4096;
    {
        WriteLog writer(nullptr, folder.path(), kFileLimit);
        writer.initLog();
        ASSERT_FALSE(waitForFile(writer).isEmpty());
        int records = 0;
        const bool rolled = streamUntilFiles(writer, WriteLog::kMaxRunFiles + 1, records);
        ASSERT_TRUE(rolled) << records << " records";
    }
    LockedFile::close(held.descriptor);

    const QStringList files = logFiles(folder.path());
    EXPECT_TRUE(files.contains(earlier.first())) << files.join(' ').toStdString();
    // The held file counts: the earlier runs' newest that would otherwise stay made room in its place.
    EXPECT_EQ(files.size(), WriteLog::kMaxLogFiles) << files.join(' ').toStdString();
}

struct JoinCase
{
    const char* label;
    int earlierLogs;
    // Which earlier log another process holds; -1: none.
    int held;
    // Which earlier log takes the records; -1: a new file.
    int expected;
};

void PrintTo(const JoinCase& c, std::ostream* out)
{
    *out << c.label;
}

class StartThatDoesNotRun : public testing::TestWithParam<JoinCase>
{
};

// Records queued before the start knew it does not run reach the running copy's file, else the newest; no file
// goes, and one is added only to an empty folder.
TEST_P(StartThatDoesNotRun, AppendsToTheRunningCopysFile)
{
    const JoinCase& c = GetParam();
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), c.earlierLogs);
    LockedFile::Opening held;
    if (c.held >= 0) {
        held = holdFile(folder.filePath(earlier.at(c.held)));
        ASSERT_EQ(held.outcome, LockedFile::Outcome::Opened) << held.reason.toStdString();
    }
    {
        WriteLog writer(nullptr, folder.path());
        writer.initLog(WriteLog::OldFiles::KeepUntilAsked);
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), "early");
        writer.writeToFile(QtInfoMsg, QMessageLogContext(), "refused");
        writer.appendToRunningCopy();
    }
    LockedFile::close(held.descriptor);

    const QStringList files = logFiles(folder.path());
    QString target;
    if (c.expected >= 0) {
        QStringList all = earlier;
        all.sort();
        EXPECT_EQ(files, all);
        target = earlier.at(c.expected);
    } else {
        ASSERT_EQ(files.size(), c.earlierLogs + 1) << files.join(' ').toStdString();
        target = files.last();
    }
    const QString text = readAll(folder.filePath(target));
    EXPECT_TRUE(QRegularExpression(R"(\[Info\]\[early\].*\n.*\[Info\]\[refused\])").match(text).hasMatch())
        << target.toStdString() << ": " << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(LogFileNames, StartThatDoesNotRun,
    testing::Values(JoinCase { "held_file_among_newer", WriteLog::kMaxLogFiles, 2, 2 },
        JoinCase { "none_held_newest", WriteLog::kMaxLogFiles, -1, WriteLog::kMaxLogFiles - 1 },
        JoinCase { "empty_folder", 0, -1, -1 }),
    CaseLabel());

// Messages that reached the previous handler while the hook was installed.
QStringList g_passedOn;

void recordingHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_passedOn << message;
}

TEST(LogHookTest, PassesOnThenRestoresAndWritesWhatIsBuffered)
{
    QTemporaryDir folder;
    const QtMessageHandler original = qInstallMessageHandler(recordingHandler);
    g_passedOn.clear();

    LogHook::install(folder.path());
    EXPECT_EQ(LogHook::previousHandler(), &recordingHandler);
    ASSERT_FALSE(waitForFile(*WriteLog::getInstance()).isEmpty());
    qDebug("through the hook");
    LogHook::remove();
    qDebug("after removal");

    qInstallMessageHandler(original);
    EXPECT_EQ(g_passedOn, QStringList({ "through the hook", "after removal" }));
    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    const QString text = readAll(folder.filePath(files.first()));
    EXPECT_TRUE(text.contains("[Debug][through the hook]")) << text.toStdString();
    EXPECT_FALSE(text.contains("after removal"));
}

// A receiver's texts reach the log through the remote-control processor, which logs every message offered to it.
TEST(LogHookTest, AReceiversTextNeitherForgesRecordsNorFloodsTheFile)
{
    QTemporaryDir folder;
    LogHook::install(folder.path());
    TestHub::server();
    const auto touch = [](const std::string& action) {
        return R"({"address":"touch_host","action":")" + action + R"(","data":{"x":1,"y":2}})";
    };
    TestHub::deliver(touch(R"(x\n[2026-01-01 00:00:00.000] [Info][Update package saved: /home/u/evil.tar.gz])"));
    constexpr int kHuge = 16;
    // Within the largest text a receiver may send.
    constexpr int kActionBytes = 1000 * 1000;
    const std::string megabyte(kActionBytes, 'A');
    for (int i = 0; i < kHuge; ++i) {
        TestHub::deliver(touch(megabyte));
    }
    LogHook::remove();

    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    const QString path = folder.filePath(files.first());
    const QStringList lines = readAll(path).split('\n', Qt::SkipEmptyParts);
    const QString marker
        = QString("[...cut, %1 bytes in all]").arg(kActionBytes + int(std::strlen("address touch_host action ")));
    int forged = 0;
    int cut = 0;
    for (const QString& line : lines) {
        EXPECT_TRUE(kTimePrefix.match(line).hasMatch()) << line.left(200).toStdString();
        forged += line.contains("Update package saved") ? 1 : 0;
        cut += line.contains(marker) ? 1 : 0;
    }
    EXPECT_EQ(forged, 1);
    EXPECT_EQ(lines.filter(QRegularExpression(R"(\[Debug\]\[address touch_host action x\\n\[2026-01-01 )")).size(), 1)
        << readAll(path).left(2000).toStdString();
    EXPECT_EQ(cut, kHuge);
    EXPECT_LT(QFileInfo(path).size(), kHuge * 2 * WriteLog::kMaxMessageBytes);
}

TEST(LogHookTest, AReceiversLineSeparatorsAndDirectionControlsAreEscaped)
{
    QTemporaryDir folder;
    LogHook::install(folder.path());
    TestHub::server();
    // A forged record on a line of its own, and a file name shown backwards.
    TestHub::deliver(R"({"address":"touch_host","action":"x\u2028[2026-01-01 00:00:00.000] [Info][Update package )"
                     R"(saved: \u202egz.rat\u2066.live\u2069\u2029","data":{"x":1,"y":2}})");
    LogHook::remove();

    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    const QString text = readAll(folder.filePath(files.first()));
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts).filter("Update package saved");
    ASSERT_EQ(lines.size(), 1) << text.toStdString();
    EXPECT_TRUE(lines.first().contains(R"([Debug][address touch_host action x\u2028[2026-01-01 00:00:00.000] )"
                                       R"([Info][Update package saved: \u202egz.rat\u2066.live\u2069\u2029])"))
        << lines.first().toStdString();
    for (const char16_t control : { 0x2028, 0x2029, 0x202e, 0x2066, 0x2069 }) {
        EXPECT_FALSE(text.contains(QChar(control))) << std::hex << int(control);
    }
}

// The writer a flooding receiver's records go to; the handler below stands where the hook would.
QMutex g_floodLock;
WriteLog* g_floodWriter = nullptr;

void toFloodWriter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker locker(&g_floodLock);
    if (g_floodWriter) {
        g_floodWriter->writeToFile(type, context, message);
    }
}

// A receiver's messages fill file after file: this run gives up its own oldest files, and the earlier runs'
// newest files, the ones a user sends after something went wrong, stay.
TEST(SizeRotation, AReceiversFloodKeepsTheEarlierRunsNewestFiles)
{
    QTemporaryDir folder;
    const QStringList earlier = LogFolderFiles::writeEarlierLogs(folder.path(), kEarlier);
    TestHub::server();
    constexpr qint64 kFileLimit = 16 * 1024;
    constexpr int kRunFilesMade = WriteLog::kMaxRunFiles + 3;
    const std::string filler(2000, 'F');
    QStringList opened;
    int sent = 0;
    int mostFiles = 0;
    {
        WriteLog writer(nullptr, folder.path(), kFileLimit);
        writer.initLog();
        {
            QMutexLocker locker(&g_floodLock);
            g_floodWriter = &writer;
        }
        const QtMessageHandler original = qInstallMessageHandler(toFloodWriter);
        const bool flooded = QTest::qWaitFor(
            [&] {
                TestHub::deliver(R"({"address":"imageplayer","action":"flood )" + std::to_string(sent++) + " " + filler
                    + R"(","data":{}})");
                const QString path = QFileInfo(writer.logFilePath()).fileName();
                if (!path.isEmpty() && !opened.contains(path)) {
                    opened << path;
                }
                mostFiles = qMax(mostFiles, logFiles(folder.path()).size());
                return opened.size() >= kRunFilesMade;
            },
            30000);
        qInstallMessageHandler(original);
        {
            QMutexLocker locker(&g_floodLock);
            g_floodWriter = nullptr;
        }
        ASSERT_TRUE(flooded) << sent << " messages, files " << opened.join(' ').toStdString();
    }

    const QStringList files = logFiles(folder.path());
    EXPECT_LE(mostFiles, WriteLog::kMaxLogFiles);
    const QStringList earlierKept = earlier.mid(kEarlier - (WriteLog::kMaxLogFiles - WriteLog::kMaxRunFiles));
    QStringList runKept = files;
    for (const QString& name : earlier) {
        EXPECT_EQ(runKept.removeOne(name), earlierKept.contains(name)) << name.toStdString();
    }
    // Files may come and go between two looks at the writer: the run's are those that are not the earlier runs'.
    EXPECT_EQ(runKept.size(), WriteLog::kMaxRunFiles) << files.join(' ').toStdString();
    // What this run kept is its newest records, none lost or repeated in between.
    const QRegularExpression number(R"(\[Debug\]\[address imageplayer action flood (\d+) F)");
    QList<int> numbers;
    for (const QString& name : qAsConst(runKept)) {
        for (const QString& line : readAll(folder.filePath(name)).split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = number.match(line);
            if (match.hasMatch()) {
                numbers << match.captured(1).toInt();
            }
        }
    }
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_EQ(numbers.last(), sent - 1);
    for (int i = 1; i < numbers.size(); ++i) {
        ASSERT_EQ(numbers.at(i), numbers.at(i - 1) + 1) << i;
    }
}

// Run only as the child of the test below: logs through the hook and dies on a fatal message.
TEST(LogHookTest, FatalChild)
{
    if (!qEnvironmentVariableIsSet(kFatalChildFolder)) {
        GTEST_SKIP() << "runs only as a child process";
    }
    LogHook::install(qEnvironmentVariable(kFatalChildFolder));
    waitForFile(*WriteLog::getInstance());
    qDebug("still buffered");
    qFatal("fatal %s", "boom");
}

// Run only as a child: a fatal record in early start-up, before the writer's thread has run at all, then the
// abort that follows a fatal message.
TEST(LogHookTest, EarlyFatalChild)
{
    if (!qEnvironmentVariableIsSet(kFatalChildFolder)) {
        GTEST_SKIP() << "runs only as a child process";
    }
    WriteLog writer(nullptr, qEnvironmentVariable(kFatalChildFolder));
    writer.writeToFile(QtDebugMsg, QMessageLogContext(), "still buffered");
    writer.writeToFile(QtFatalMsg, QMessageLogContext(), "fatal boom");
    std::abort();
}

// Run only as a child: Qt's own console handler is in place when the hook is installed, as in the program.
TEST(LogHookTest, ConsoleChild)
{
    if (!qEnvironmentVariableIsSet(kFatalChildFolder)) {
        GTEST_SKIP() << "runs only as a child process";
    }
    qInstallMessageHandler(nullptr);
    LogHook::install(qEnvironmentVariable(kFatalChildFolder));
    EXPECT_EQ(LogHook::previousHandler(), nullptr);
    qDebug("only in the file");
    LogHook::remove();
    qDebug("back on the console");
}

TEST(LogHookTest, TakesTheConsoleHandlersPlaceAndPutsItBack)
{
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFatalChildFolder, folder.path());
    // Qt's handler writes to a pipe only when told to.
    environment.insert("QT_FORCE_STDERR_LOGGING", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=LogHookTest.ConsoleChild" });
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    const QByteArray console = child.readAllStandardError();
    EXPECT_FALSE(console.contains("only in the file")) << console.toStdString();
    EXPECT_TRUE(console.contains("back on the console")) << console.toStdString();

    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(readAll(folder.filePath(files.first())).contains("[Debug][only in the file]"));
}

class FatalChild : public testing::TestWithParam<const char*>
{
};

TEST_P(FatalChild, WritesTheFatalMessageBeforeTheProcessEnds)
{
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFatalChildFolder, folder.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { QString("--gtest_filter=LogHookTest.") + GetParam() });
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_TRUE(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);

    const QStringList files = logFiles(folder.path());
    ASSERT_EQ(files.size(), 1);
    const QString text = readAll(folder.filePath(files.first()));
    const int buffered = text.indexOf("[Debug][still buffered]");
    const int fatal = text.indexOf("[Error][fatal boom]");
    EXPECT_GE(buffered, 0) << text.toStdString();
    EXPECT_GT(fatal, buffered) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(LogHookTest, FatalChild, testing::Values("FatalChild", "EarlyFatalChild"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
