// The program ends, however it ends, while it lists a downloaded package that takes long to list: the listing's
// processes go with it (also a gzip that has nothing to write for a long while), and the partial download it
// leaves behind is removed by the next start. When its X server goes, no thread of the program meets what exit()
// destroys, even with the end of exit() held open as a loaded machine may hold it.
#include "support/HeldExit.h"
#include "support/HostilePackage.h"
#include "support/LoopbackHttpServer.h"
#include "support/PrivateXServer.h"
#include "support/ProcessEntry.h"
#include "support/QtPrinters.h"
#include "update/e2e/UpdateProgramEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>

namespace {

constexpr int kStartMs = 60000;
constexpr int kExitMs = 30000;
// Well below the minutes tar needs for the package's zeros: only processes that end with the program meet it.
constexpr int kGoneMs = 15000;
// 100 GiB of zeros in one entry, about 100 MB on the wire.
constexpr qint64 kZeroMiB = 100 * 1024;
// About 160 MB of gzip members that hold nothing: gzip needs tens of seconds for them and writes nothing meanwhile,
// so a gzip that outlives tar is not ended by a broken pipe.
constexpr int kEmptyMembers = 8000000;
const char* const kPackagePath = "/files/ostreva-2.0.2.0-linux-x86_64.tar.gz";
const char* const kPartialFilter = ".ostreva-download-*";

bool hasNamed(const QList<ProcessEntry>& entries, const QByteArray& name)
{
    return std::any_of(entries.begin(), entries.end(), [&](const ProcessEntry& e) { return e.name == name; });
}

// Ended, or only waiting to be reaped by whoever took it over.
bool isGone(const ProcessEntry& entry)
{
    const auto now = ProcessEntry::read(entry.pid);
    return !now || now->zombie || now->startTime != entry.startTime;
}

QString names(const QList<ProcessEntry>& entries)
{
    QStringList out;
    for (const ProcessEntry& entry : entries) {
        out << QString("%1 %2").arg(QString::fromUtf8(entry.name)).arg(entry.pid);
    }
    return out.join(", ");
}

enum class EndRoad { Terminated, Killed, XServerGone };

struct EndCase
{
    const char* label;
    EndRoad road;
    QByteArray (*package)();
    bool heldExit = false;
};

QByteArray zeros()
{
    return HostilePackage::slowToList(kZeroMiB);
}

QByteArray silentGzip()
{
    return HostilePackage::silentlyBusy(kZeroMiB, kEmptyMembers);
}

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.label;
}

class ListingEnd : public testing::TestWithParam<EndCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const QString& folder : { downloads(), m_root.filePath("tmp"), m_root.filePath("work"), runtimeDir() }) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(QFile(runtimeDir()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(server.start());
        server.setRoute(kPackagePath, { 200, "application/gzip", GetParam().package() });
    }

    void TearDown() override
    {
        for (auto& process : m_started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kExitMs);
            }
        }
    }

    void offerPackage()
    {
        const QJsonObject reply { { "apkVersionName", "2.0.2.0" },
            { "apkFileUrl", server.url(kPackagePath).toString() }, { "forceUpdate", false } };
        server.setRoute("/prod-api/api/V2/Apk/queryOta",
            { 200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact) });
    }

    void offerNothing()
    {
        server.setRoute("/prod-api/api/V2/Apk/queryOta", { 400, "application/json", R"({"errorCode":40})" });
    }

    QByteArray logText() const
    {
        QByteArray text;
        for (const QFileInfo& file : QDir(m_root.filePath("log")).entryInfoList(QDir::Files)) {
            QFile log(file.absoluteFilePath());
            text += log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        }
        return text;
    }
    QString downloads() const { return m_root.filePath("home/Downloads"); }
    QString reportPrefix() const { return m_root.filePath("sanitizer-report"); }
    QString runtimeDir() const { return m_root.filePath("runtime"); }
    QStringList partialFiles() const
    {
        return QDir(downloads()).entryList({ kPartialFilter }, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    QProcess* start(const QString& display)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env
            = updateProgramEnvironment({ m_root.filePath("home"), m_root.filePath("config"), m_root.filePath("tmp"),
                                           runtimeDir(), m_root.filePath("log") },
                server.url("").toString());
        env.insert("DISPLAY", display);
        env.insert("OSTREVA_HUB", "record");
        if (GetParam().heldExit) {
            const QMap<QString, QString> held = HeldExit::environment(reportPrefix());
            for (auto it = held.begin(); it != held.end(); ++it) {
                env.insert(it.key(), it.value());
            }
        }
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_root.filePath("work"));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(OSTREVA_PROGRAM, QStringList());
        EXPECT_TRUE(process->waitForStarted(kStartMs));
        m_started.push_back(std::move(process));
        return m_started.back().get();
    }

    LoopbackHttpServer server;

private:
    QTemporaryDir m_root;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

TEST_P(ListingEnd, ItsProcessesGoWithTheProgramAndALaterStartRemovesItsDownload)
{
    auto x = std::make_unique<PrivateXServer>(1280, 800);
    ASSERT_FALSE(x->display().isEmpty());
    offerPackage();
    QProcess* program = start(x->display());

    // The package came whole and tar lists it: its zeros keep it busy for minutes.
    QList<ProcessEntry> listing;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            listing = ProcessEntry::descendantsOf(program->processId());
            return hasNamed(listing, "tar") && hasNamed(listing, "gzip");
        },
        kStartMs))
        << names(listing).toStdString() << "\n"
        << logText().toStdString();
    const QStringList left = partialFiles();
    ASSERT_EQ(left.size(), 1) << names(listing).toStdString() << " / "
                              << QDir(downloads()).entryList(QDir::AllEntries | QDir::Hidden).join(",").toStdString();

    switch (GetParam().road) {
    case EndRoad::Terminated:
        ::kill(pid_t(program->processId()), SIGTERM);
        break;
    case EndRoad::Killed:
        program->kill();
        break;
    case EndRoad::XServerGone:
        x.reset();
        break;
    }
    ASSERT_TRUE(program->waitForFinished(kExitMs + HeldExit::kHoldMs));
    EXPECT_EQ(HeldExit::reports(reportPrefix()), QString());
    QList<ProcessEntry> remaining;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            remaining.clear();
            std::copy_if(listing.begin(), listing.end(), std::back_inserter(remaining),
                [](const ProcessEntry& entry) { return !isGone(entry); });
            return remaining.isEmpty();
        },
        kGoneMs))
        << "still running: " << names(remaining).toStdString();
    // Not left to run on after a failure.
    for (const ProcessEntry& entry : remaining) {
        ::kill(pid_t(entry.pid), SIGKILL);
    }

    // The next start finds no newer version, and still clears what the ended one left.
    if (!x) {
        x = std::make_unique<PrivateXServer>(1280, 800);
        ASSERT_FALSE(x->display().isEmpty());
    }
    offerNothing();
    QProcess* next = start(x->display());
    EXPECT_TRUE(QTest::qWaitFor([&] { return partialFiles().isEmpty(); }, kStartMs))
        << partialFiles().join(", ").toStdString() << " left of " << left.join(", ").toStdString();
    next->terminate();
    EXPECT_TRUE(next->waitForFinished(kExitMs));
}

INSTANTIATE_TEST_SUITE_P(Update, ListingEnd,
    testing::Values(EndCase { "terminated", EndRoad::Terminated, zeros }, EndCase { "killed", EndRoad::Killed, zeros },
        EndCase { "x_server_gone", EndRoad::XServerGone, zeros },
        EndCase { "x_server_gone_with_the_end_held", EndRoad::XServerGone, zeros, true },
        EndCase { "killed_while_gzip_is_silent", EndRoad::Killed, silentGzip }),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

} // namespace
