// Package downloads: where the bytes go, under which name, and every way a download is refused.
#include "PackageFixture.h"
#include "UpdateFixture.h"
#include "platform/update/linux/TarPackageInstaller.h"
#include "support/FakeDesktopLauncher.h"
#include "support/HostilePackage.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "update/AppVersion.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <optional>
#include <type_traits>

using namespace package_fixture;

namespace {

// The version every offer carries unless a test passes its own; SetUp builds the package for this
// same version.
const QString kNew = "2.0.2.0";
const QString kPackageName = "ostreva-2.0.2.0-linux-x86_64.tar.gz";

// Each download test gets a temporary work folder, a download folder path inside it, a tar
// installer aimed at work/apps/ostreva and the bytes of a real package for kNew.
class Download : public UpdateFixture
{
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        downloads = work.filePath("Downloads");
        manager.setDownloadDir(downloads);
        manager.setPackageInstaller(std::make_shared<TarPackageInstaller>(
            TarPackageInstaller::Target { work.filePath("apps/ostreva"), kProgram, 1, 1 }));
        // A package that cannot be built stops the test; its bytes are served by routes and
        // compared with results.
        ASSERT_TRUE(makePackage(work.filePath("package.tar.gz"), kNew));
        package = readFile(work.filePath("package.tar.gz"));
    }

    // The service offers `url` (a path on the loopback server, or a whole address) with these extras.
    QString offer(const QString& url, const QJsonObject& extra = {}, const QString& version = kNew)
    {
        // A leading slash marks a route, turned into the loopback server's full address; any other
        // text is offered as written.
        const QString address = url.startsWith('/') ? server.url(url).toString() : url;
        QJsonObject reply { { "apkVersionName", version }, { "apkFileUrl", address }, { "forceUpdate", false } };
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            reply.insert(it.key(), it.value());
        }
        answerQuery(reply);
        const int offers = available.count();
        manager.checkForUpdates(AppVersion::current());
        EXPECT_TRUE(waitForOutcome(signalCount()));
        EXPECT_EQ(available.count(), offers + 1) << lastError().toStdString();
        return address;
    }
    // Downloads an offered address to its end; the saved path, or "" on an error.
    QString download(const QString& address)
    {
        // The outcome must be one new signal; a path comes back only if it was a finish and the
        // test has recorded no error, so a refusal yields "" with its text left in lastError().
        const int before = signalCount();
        manager.downloadUpdate(address);
        EXPECT_TRUE(waitForOutcome(before));
        EXPECT_EQ(signalCount(), before + 1);
        EXPECT_FALSE(manager.isDownloading());
        return finished.count() && signalCount() == before + 1 && errors.count() == 0 ? finished.last().at(0).toString()
                                                                                      : QString();
    }
    QStringList saved() const
    {
        // Hidden entries and folders are listed too, so dot-named partial downloads, links and
        // leftover folders all show up.
        return QDir(downloads).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir work;
    QString downloads;
    QByteArray package;
};

// The digest is offered in upper case and still accepted; the offer's forced flag comes back as
// the finish's third argument, and the last progress report counts the whole package.
TEST_F(Download, SavesAVerifiedPackageAndCarriesItsOffer)
{
    server.setRoute("/pkg/" + kPackageName, { 200, "application/gzip", package });
    const QString address
        = offer("/pkg/" + kPackageName, { { "apkSha256", sha256(package).toUpper() }, { "forceUpdate", true } });
    const QString path = download(address);
    ASSERT_FALSE(path.isEmpty()) << lastError().toStdString();
    EXPECT_EQ(path, QDir(downloads).filePath(kPackageName));
    EXPECT_EQ(readFile(path), package);
    EXPECT_EQ(finished.last(), (QList<QVariant> { path, kNew, true }));
    EXPECT_EQ(saved(), QStringList { kPackageName });
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toLongLong(), package.size());
}

TEST_F(Download, NamesTheFileSafelyAndNeverReplacesOne)
{
    struct Case
    {
        const char* path;
        const char* saved;
    };
    // A file already has the package name, so the first download of that name must pick another
    // and leave this one alone.
    ASSERT_TRUE(QDir().mkpath(downloads));
    ASSERT_TRUE(writeFile(QDir(downloads).filePath(kPackageName), "earlier package"));
    // Each case pairs an offered path with the name expected: an encoded "../" sequence leaves
    // only its last part, shell characters, spaces and brackets drop out, a leading dot goes, and
    // a taken name gains " (1)", then " (2)".
    const Case cases[] = {
        { "/a/..%2F..%2Fx", "x" },
        { "/%24(touch%20x).tar.gz", "touchx.tar.gz" },
        { "/.bashrc", "bashrc" },
        { "/pkg/ostreva-2.0.2.0-linux-x86_64.tar.gz", "ostreva-2.0.2.0-linux-x86_64 (1).tar.gz" },
        { "/again/ostreva-2.0.2.0-linux-x86_64.tar.gz", "ostreva-2.0.2.0-linux-x86_64 (2).tar.gz" },
    };
    for (const Case& c : cases) {
        // The route is registered under the path as sent, still encoded, so "/a/..%2F..%2Fx" is
        // served as such instead of being matched as a decoded path.
        server.setRoute(QUrl(c.path).path(QUrl::FullyEncoded), { 200, "application/gzip", package });
        const QString path = download(offer(c.path));
        EXPECT_EQ(path, QDir(downloads).filePath(c.saved)) << c.path << " " << lastError().toStdString();
    }
    EXPECT_EQ(readFile(QDir(downloads).filePath(kPackageName)), "earlier package");
    EXPECT_EQ(saved().size(), 6);
}

TEST_F(Download, FollowsARedirectAndTakesTheFinalName)
{
    server.setRoute("/pkg/" + kPackageName, { 200, "application/gzip", package });
    LoopbackHttpServer::Route moved { 302, "text/plain", "" };
    moved.location = server.url("/pkg/" + kPackageName).toEncoded();
    server.setRoute("/latest", moved);
    // The file is named after the final address, not after "/latest", and the last request the
    // server saw went to that final path.
    EXPECT_EQ(download(offer("/latest")), QDir(downloads).filePath(kPackageName));
    EXPECT_EQ(server.requests().last().path, "/pkg/" + kPackageName);
    // The redirected request still asks for the bytes as they are.
    EXPECT_EQ(server.requests().last().headers.value("accept-encoding"), "identity");
}

TEST_F(Download, TwoDownloadsInARowEachCarryTheirOwnVersion)
{
    // The second package is served at once while the first is held, so the downloads finish in the
    // reverse of the order they began.
    server.setRoute("/a.tar.gz", { 200, "application/gzip", package });
    LoopbackHttpServer::Route held { 200, "application/gzip", package };
    held.hold = true;
    server.setRoute("/b.tar.gz", held);
    const QString first = offer("/b.tar.gz", {}, "2.0.2.0");
    manager.downloadUpdate(first);
    EXPECT_TRUE(manager.isDownloading());
    EXPECT_EQ(manager.getDownloadingVersion(), "2.0.2.0");
    // Waiting until the server holds the request makes sure the second offer arrives while the
    // first transfer is still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, kWaitMs));
    // A newer offer arrives while the first package still comes in.
    const QString second = offer("/a.tar.gz", {}, "2.0.3.0");
    manager.downloadUpdate(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, kWaitMs));
    EXPECT_EQ(finished[0], (QList<QVariant> { QDir(downloads).filePath("a.tar.gz"), "2.0.3.0", false }));
    server.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, kWaitMs));
    EXPECT_EQ(finished[1], (QList<QVariant> { QDir(downloads).filePath("b.tar.gz"), "2.0.2.0", false }));
    EXPECT_FALSE(manager.isDownloading());
    EXPECT_TRUE(errors.isEmpty());
}

struct Refusal
{
    std::string label;
    QString path;
    LoopbackHttpServer::Route route;
    QString error; // empty: the network layer's own text
    // Empty sends no apkSha256; "right" is replaced by the digest of the body actually served;
    // anything else is offered as written.
    QString digest = QString();
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.label;
}

class RefusedDownload : public Download, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedDownload, SavesNothing)
{
    Refusal c = GetParam();
    // Routes marked with these bodies get the real package, cut or whole.
    if (c.route.body == "package") {
        c.route.body = package;
    } else if (c.route.body == "half") {
        c.route.body = package.left(package.size() / 2);
    } else if (c.route.body == "big") {
        c.route.body = package + QByteArray(4096, 'x');
    } else if (c.route.body == "bomb") {
        c.route.body = QByteArray(2 * 1024 * 1024, '\0');
    }
    // Computed after the body is set, so for "truncated" the digest matches the half that is
    // served and the refusal must come from checking the archive itself.
    if (c.digest == "right") {
        c.digest = sha256(c.route.body);
    }
    // The cap lets the real package through with 1024 bytes to spare, while "big", the package
    // plus 4096 bytes, exceeds it by 3072.
    manager.setMaxPackageBytes(package.size() + 1024);
    // Only the second limit is shortened, to 300 ms, so a stalled transfer ends quickly while the
    // query keeps its usual limit.
    manager.setIdleLimits(UpdateManager::kQueryIdleMs, 300);
    server.setRoute(QUrl(c.path).path(QUrl::FullyEncoded), c.route);
    const QString address
        = offer(c.path, c.digest.isEmpty() ? QJsonObject() : QJsonObject { { "apkSha256", c.digest } });
    // Refused: no path, exactly one error, no finish, and nothing left in the folder, not even a
    // partial file.
    EXPECT_TRUE(download(address).isEmpty());
    ASSERT_EQ(errors.count(), 1);
    // Without an expected text the error must come from the network layer: not empty and not the
    // generic "Network Error" that not_modified expects.
    if (c.error.isEmpty()) {
        EXPECT_FALSE(lastError().isEmpty());
        EXPECT_NE(lastError(), "Network Error");
    } else {
        EXPECT_EQ(lastError(), c.error);
    }
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(saved(), QStringList {}) << c.label;
}

// kUnusable is also the text the query reports for a reply of the wrong shape.
const QString kDamaged = "The update package is damaged";
const QString kCannotSave = "Could not save update file";
const QString kTooLarge = "The update package is too large";
const QString kUnusable = "Invalid response format";

// Sent compressed although the request asked for the bytes as they are: an unusable answer, never inflated, even
// when inflating would give back the very package.
LoopbackHttpServer::Route compressed(const QByteArray& marker, const QByteArray& coding, bool chunked)
{
    // The body is only a marker word that SavesNothing swaps for the package or the two MiB of
    // zeros; the coding header and chunked framing come from the arguments.
    LoopbackHttpServer::Route route { 200, "application/gzip", marker };
    route.contentEncoding = coding;
    route.chunked = chunked;
    return route;
}

// Beside the labels: wrong_digest offers a well-formed but wrong 64-character digest, garbage has
// no digest to compare and is still refused as damaged, folder_url ends in a slash and cannot be
// saved, stalled and a 302 without a target end in the network layer's own text, and a 304 gives
// the generic one.
INSTANTIATE_TEST_SUITE_P(Download, RefusedDownload,
    ::testing::Values(Refusal { "not_found", "/missing.tar.gz", { 404, "text/plain", "gone" }, "" },
        Refusal { "folder_url", "/pkg/", { 200, "application/gzip", "package" }, kCannotSave },
        Refusal { "wrong_digest", "/p.tar.gz", { 200, "application/gzip", "package" }, kDamaged, QString(64, 'a') },
        Refusal { "truncated", "/p.tar.gz", { 200, "application/gzip", "half" }, kDamaged, "right" },
        Refusal { "garbage", "/p.tar.gz", { 200, "application/gzip", "not a tar archive" }, kDamaged },
        Refusal { "over_cap_declared", "/p.tar.gz", { 200, "application/gzip", "big" }, kTooLarge },
        Refusal { "over_cap_undeclared", "/p.tar.gz", { 200, "application/gzip", "big", false, true }, kTooLarge },
        Refusal { "gzip_package", "/p.tar.gz", compressed("package", "gzip", false), kUnusable, "right" },
        Refusal { "deflate_package_chunked", "/p.tar.gz", compressed("package", "deflate", true), kUnusable },
        Refusal { "gzip_bomb", "/p.tar.gz", compressed("bomb", "gzip", false), kUnusable },
        Refusal { "deflate_bomb_chunked", "/p.tar.gz", compressed("bomb", "deflate", true), kUnusable },
        Refusal { "stalled", "/p.tar.gz", { 200, "application/gzip", "package", true }, "" },
        Refusal { "redirect_without_target", "/p.tar.gz", { 302, "application/gzip", "package" }, "" },
        Refusal { "not_modified", "/p.tar.gz", { 304, "application/gzip", "" }, "Network Error" }),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.label; });

TEST_F(Download, ReportsAFolderItCannotWriteIn)
{
    // The download folder would have to be made below a plain file.
    ASSERT_TRUE(writeFile(work.filePath("file"), "x"));
    manager.setDownloadDir(work.filePath("file/Downloads"));
    server.setRoute("/p.tar.gz", { 200, "application/gzip", package });
    EXPECT_TRUE(download(offer("/p.tar.gz")).isEmpty());
    EXPECT_EQ(lastError(), kCannotSave);
    // The last request was still the query, so the package was never fetched: the folder is
    // prepared before the download starts.
    EXPECT_EQ(server.requests().last().path, UpdateManager::kQueryPath);
}

// Whether a record captured so far holds `text`.
bool logged(LogCapture& capture, const std::string& text)
{
    const std::vector<std::string> records = capture.take();
    return std::any_of(records.begin(), records.end(),
        [&](const std::string& record) { return record.find(text) != std::string::npos; });
}

// The real installer, watched: whether the window's thread turned its event loop while each call ran.
class WatchedInstaller : public IPackageInstaller
{
public:
    static constexpr int kTurnWaitMs = 3000;

    // The ticker belongs to the thread that builds this wrapper, the tests' main thread, so its
    // timeouts fire only when that thread runs its event loop.
    explicit WatchedInstaller(std::shared_ptr<IPackageInstaller> real)
        : m_real(std::move(real))
    {
        m_ticker.setInterval(5);
        // A tick sets the flag only while a call is marked running, so turns between calls are
        // ignored.
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            if (m_running) {
                m_turned = true;
            }
        });
        m_ticker.start();
    }
    bool check(const QString& packagePath) override
    {
        // Set before the real check starts, so a test can wait for a check that is still in
        // progress.
        began = true;
        passed = watch([&] { return m_real->check(packagePath); });
        return passed;
    }
    Outcome install(const QString& packagePath, const QString& version) override
    {
        return watch([&] { return m_real->install(packagePath, version); });
    }
    void cancel() override { m_real->cancel(); }

    std::atomic<int> calls { 0 };
    // Starts true and is only ever cleared: one call during which the loop did not turn leaves it
    // false for the rest of the test.
    std::atomic<bool> turnedDuringEveryCall { true };
    // Whether a check has begun, and how the last one ended.
    std::atomic<bool> began { false };
    std::atomic<bool> passed { false };

private:
    // Shared by check and install, returning whatever the wrapped call returns, bool or Outcome.
    template <typename Call> std::invoke_result_t<Call> watch(Call call)
    {
        m_running = true;
        const auto result = call();
        // A window that turns at all turns within this while the call still counts as running.
        const QDeadlineTimer limit(kTurnWaitMs);
        // Called on the main thread without that thread turning its loop, no tick can fire, so the
        // flag stays unset and the wait runs out; run elsewhere, the main thread's ticks set it
        // within milliseconds.
        while (!m_turned && !limit.hasExpired()) {
            QThread::msleep(1);
        }
        turnedDuringEveryCall = turnedDuringEveryCall && m_turned;
        // Running is cleared before the turn flag is reset, so a tick arriving in between cannot
        // carry over into the next call.
        m_running = false;
        m_turned = false;
        ++calls;
        return result;
    }

    std::shared_ptr<IPackageInstaller> m_real;
    QTimer m_ticker;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_turned { false };
};

// A hostile package is built lazily by make, when the test runs, with the listing time limit its
// installer gets; slow_to_list lowers it to 200 ms.
struct HostileCase
{
    std::string label;
    std::function<QByteArray()> make;
    int listLimitMs = TarPackageInstaller::kListTimeLimitMs;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.label;
}

// Packages whose listing is long: refused as a damaged one, the window turning all the while.
class HostileListing : public Download, public ::testing::WithParamInterface<HostileCase>
{
protected:
    void SetUp() override
    {
        Download::SetUp();
        watched = std::make_shared<WatchedInstaller>(std::make_shared<TarPackageInstaller>(
            TarPackageInstaller::Target { work.filePath("apps/ostreva"), kProgram, 1, 1, GetParam().listLimitMs }));
        manager.setPackageInstaller(watched);
    }

    std::shared_ptr<WatchedInstaller> watched;
};

TEST_P(HostileListing, IsRefusedWhileTheWindowTurns)
{
    server.setRoute("/p.tar.gz", { 200, "application/gzip", GetParam().make() });
    LogCapture warnings(QtWarningMsg);
    EXPECT_TRUE(download(offer("/p.tar.gz")).isEmpty());
    EXPECT_EQ(lastError(), kDamaged);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(saved(), QStringList {});
    EXPECT_EQ(watched->calls.load(), 1);
    EXPECT_TRUE(watched->turnedDuringEveryCall);
    EXPECT_TRUE(logged(warnings, "Update package refused:"));
}

TEST_P(HostileListing, InstallIsRefusedWhileTheWindowTurns)
{
    const auto launcher = FakeDesktopLauncher::install();
    ASSERT_TRUE(makeInstallation(work.filePath("apps/ostreva"), "2.0.1.9"));
    const QString path = work.filePath(kPackageName);
    ASSERT_TRUE(writeFile(path, GetParam().make()));
    QObject receiver;
    std::optional<std::pair<bool, QString>> outcome;
    // The callback reports whether installing started and the failure text; the wait below ends
    // once it has run.
    manager.installPackage(
        path, kNew, &receiver, [&](bool started, const QString& failure) { outcome.emplace(started, failure); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs));
    EXPECT_FALSE(outcome->first);
    EXPECT_EQ(outcome->second, kDamaged);
    EXPECT_EQ(watched->calls.load(), 1);
    EXPECT_TRUE(watched->turnedDuringEveryCall);
    EXPECT_TRUE(launcher->starts.isEmpty());
    FakeDesktopLauncher::uninstall();
}

// Tens of thousands of harmless entries; a single entry of 2 GiB of zeros, 2 MiB on the wire, that tar lists
// for far longer than the limit set here.
INSTANTIATE_TEST_SUITE_P(Download, HostileListing,
    ::testing::Values(HostileCase { "many_entries", [] { return HostilePackage::manyEntries(20000); } },
        HostileCase { "slow_to_list", [] { return HostilePackage::slowToList(2048); }, 200 }),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

// The program ends while a package that takes long to list is checked: the check is given up at once, not waited
// for until its time limit. 16 GiB of zeros take tar far longer than the moment between the check's start and
// the end here.
TEST_F(Download, TheProgramsEndGivesUpARunningCheck)
{
    server.setRoute("/p.tar.gz", { 200, "application/gzip", HostilePackage::slowToList(16 * 1024) });
    // Uses its own manager so its end can be triggered at a chosen moment, while a check runs,
    // apart from the fixture's manager.
    auto ending = std::make_unique<UpdateManager>();
    ending->setServiceUrl(server.url("").toString());
    ending->setDownloadDir(downloads);
    const auto watch = std::make_shared<WatchedInstaller>(std::make_shared<TarPackageInstaller>(
        TarPackageInstaller::Target { work.filePath("apps/ostreva"), kProgram, 1, 1 }));
    ending->setPackageInstaller(watch);
    const QString address = server.url("/p.tar.gz").toString();
    answerQuery({ { "apkVersionName", kNew }, { "apkFileUrl", address }, { "forceUpdate", false } });
    QSignalSpy offers(ending.get(), &UpdateManager::updateAvailable);
    ending->checkForUpdates(AppVersion::current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.isEmpty(); }, kWaitMs));
    ending->downloadUpdate(address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->began.load(); }, kWaitMs));

    LogCapture warnings(QtWarningMsg);
    // Destroying the manager must return with the check given up: it ran once, did not pass, the
    // giving up was logged, and its partial file is gone.
    ending.reset();
    EXPECT_EQ(watch->calls.load(), 1);
    EXPECT_FALSE(watch->passed);
    EXPECT_TRUE(logged(warnings, "Update package listing given up: the program ends"));
    EXPECT_EQ(saved(), QStringList {});
}

// Another copy's download, still being checked, keeps its partial file through this copy's check.
TEST_F(Download, ACheckLeavesTheFileOfARunningDownloadAlone)
{
    server.setRoute("/p.tar.gz", { 200, "application/gzip", HostilePackage::slowToList(16 * 1024) });
    auto other = std::make_unique<UpdateManager>();
    other->setServiceUrl(server.url("").toString());
    other->setDownloadDir(downloads);
    const auto watch = std::make_shared<WatchedInstaller>(std::make_shared<TarPackageInstaller>(
        TarPackageInstaller::Target { work.filePath("apps/ostreva"), kProgram, 1, 1 }));
    other->setPackageInstaller(watch);
    answerQuery(
        { { "apkVersionName", kNew }, { "apkFileUrl", server.url("/p.tar.gz").toString() }, { "forceUpdate", false } });
    QSignalSpy offers(other.get(), &UpdateManager::updateAvailable);
    other->checkForUpdates(AppVersion::current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.isEmpty(); }, kWaitMs));
    other->downloadUpdate(offers.last().at(1).toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->began.load(); }, kWaitMs));
    const QStringList partial = saved();
    ASSERT_EQ(partial.size(), 1);

    // A 400 answer with errorCode 40 ends the fixture manager's check as "latest"; such a check
    // still tidies the download folder, as the Leftovers cases show.
    answerQuery({ { "errorCode", 40 } }, 400);
    manager.checkForUpdates(AppVersion::current());
    ASSERT_TRUE(waitForOutcome(0));
    // The other copy's partial file survives this check; it goes only when its own manager ends.
    EXPECT_EQ(saved(), partial);
    other.reset();
    EXPECT_EQ(saved(), QStringList {});
}

// A plain file, a file another process holds locked, a symbolic link to a file outside, or a
// folder with content.
enum class LeftoverKind { File, HeldFile, Link, Folder };

struct LeftoverCase
{
    std::string label;
    QString name;
    LeftoverKind kind = LeftoverKind::File;
    bool removed = false;
};

void PrintTo(const LeftoverCase& c, std::ostream* out)
{
    *out << c.label;
}

// What a check finds in the download folder: only a partial download of ours that no running copy holds goes.
class Leftovers : public Download, public ::testing::WithParamInterface<LeftoverCase>
{
protected:
    void TearDown() override
    {
        // Closing the input ends cat, and with it the lock; a holder that does not finish in time
        // is killed before the base teardown runs.
        if (holder.state() != QProcess::NotRunning) {
            holder.closeWriteChannel();
            if (!holder.waitForFinished(kWaitMs)) {
                holder.kill();
                holder.waitForFinished(kWaitMs);
            }
        }
        Download::TearDown();
    }

    // Another process holds the file's lock, as a copy that writes it would, until its input closes.
    bool holdLock(const QString& path)
    {
        // flock takes the lock without waiting and only then runs the shell, which prints "held"
        // and becomes cat, keeping the lock until its input closes; a lock already taken makes
        // flock exit at once.
        holder.start("flock", { "--exclusive", "--nonblock", path, "sh", "-c", "echo held; exec cat" });
        QByteArray said;
        return QTest::qWaitFor(
                   [&] {
                       said += holder.readAllStandardOutput();
                       return said.contains("held") || holder.state() == QProcess::NotRunning;
                   },
                   kWaitMs)
            && said.contains("held");
    }

    QProcess holder;
};

TEST_P(Leftovers, OnlyOurUnheldPartialDownloadsGoAtTheNextCheck)
{
    const LeftoverCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(downloads));
    const QString path = QDir(downloads).filePath(c.name);
    const QString outside = work.filePath("outside.tar.gz");
    ASSERT_TRUE(writeFile(outside, "someone's file"));
    switch (c.kind) {
    case LeftoverKind::File:
        ASSERT_TRUE(writeFile(path, "partial"));
        break;
    case LeftoverKind::HeldFile:
        ASSERT_TRUE(writeFile(path, "partial"));
        ASSERT_TRUE(holdLock(path));
        break;
    case LeftoverKind::Link:
        ASSERT_TRUE(QFile::link(outside, path));
        break;
    case LeftoverKind::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(writeFile(QDir(path).filePath("inside"), "kept"));
        break;
    }
    const QStringList before = saved();

    answerQuery({ { "errorCode", 40 } }, 400);
    manager.checkForUpdates(AppVersion::current());
    ASSERT_TRUE(waitForOutcome(0));
    EXPECT_EQ(lastError(), "The current version is the latest");
    QStringList expected = before;
    if (c.removed) {
        expected.removeOne(c.name);
    }
    EXPECT_EQ(saved(), expected);
    EXPECT_EQ(readFile(outside), "someone's file");
    if (c.kind == LeftoverKind::Folder) {
        EXPECT_EQ(readFile(QDir(path).filePath("inside")), "kept");
    }
}

// Only a hidden name of the prefix with exactly six letters, a plain file that nobody holds, goes:
// five or seven letters, a digit, a suffix, no leading dot, a package name, a link, a folder or a
// held file all stay.
INSTANTIATE_TEST_SUITE_P(Download, Leftovers,
    ::testing::Values(LeftoverCase { "partial", ".ostreva-download-AbCdEf", LeftoverKind::File, true },
        LeftoverCase { "held_by_another_process", ".ostreva-download-AbCdEf", LeftoverKind::HeldFile, false },
        LeftoverCase { "link", ".ostreva-download-AbCdEf", LeftoverKind::Link, false },
        LeftoverCase { "folder", ".ostreva-download-AbCdEf", LeftoverKind::Folder, false },
        LeftoverCase { "five_letters", ".ostreva-download-AbCdE" },
        LeftoverCase { "seven_letters", ".ostreva-download-AbCdEfG" },
        LeftoverCase { "with_a_digit", ".ostreva-download-AbCd3f" },
        LeftoverCase { "with_a_suffix", ".ostreva-download-AbCdEf.part" },
        LeftoverCase { "not_hidden", "ostreva-download-AbCdEf" }, LeftoverCase { "a_package", kPackageName }),
    [](const testing::TestParamInfo<LeftoverCase>& info) { return info.param.label; });

} // namespace
