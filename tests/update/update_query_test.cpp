// The update query: what the service receives, and the one outcome each kind of reply leads to.
#include "UpdateFixture.h"
#include "services/ZkSystemUtils.h"
#include "support/CompressedAnswer.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "update/AppVersion.h"

#include <QTcpServer>

namespace {

// Uses the fixture unchanged: its manager, loopback server and signal records.
class UpdateQuery : public UpdateFixture
{
};

TEST_F(UpdateQuery, PostsThisComputersFactsAsJson)
{
    // A reply naming the current version ends both checks without an offer.
    answerQuery({ { "apkVersionName", AppVersion::current() } });
    // The query path is appended to the base, keeping its "/base/" part.
    manager.setServiceUrl(server.url("/base/").toString());
    manager.checkForUpdates("2.0.1.9");
    ASSERT_TRUE(waitForOutcome(0));
    manager.checkForUpdates("2.0");
    // Waits past the first outcome for the second.
    ASSERT_TRUE(waitForOutcome(1));

    ASSERT_EQ(server.requests().size(), 2);
    const LoopbackHttpServer::Request first = server.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/base/prod-api/api/V2/Apk/queryOta");
    EXPECT_EQ(first.headers.value("content-type"), "application/json");
    EXPECT_EQ(first.headers.value("accept"), "application/json");
    // The query asks for an answer without content coding.
    EXPECT_EQ(first.headers.value("accept-encoding"), "identity");
    const QJsonObject expected {
        { "os", "Linux" },
        { "packageName", "RiVavuRad_UV" },
        { "cpu", ZkSystemUtils::getCpuType() },
        { "abi", ZkSystemUtils::getSystemAbi() },
        { "macAddress", kMac },
        { "osVersion", ZkSystemUtils::getOsVersion() },
        { "versionCode", 201 },
    };
    // Compared as parsed JSON, so member order and spacing do not matter.
    EXPECT_EQ(QJsonDocument::fromJson(first.body).object(), expected) << first.body.toStdString();
    // Two parts make no service number.
    QJsonObject withoutCode = expected;
    withoutCode.remove("versionCode");
    EXPECT_EQ(QJsonDocument::fromJson(server.requests()[1].body).object(), withoutCode);
}

TEST_F(UpdateQuery, WithoutAServiceSendsNothingAndReportsLater)
{
    // An empty base, an FTP base and text that is no address each fail before any request.
    for (const QString& base : { QString(), QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("not a url") }) {
        manager.setServiceUrl(base);
        const int before = signalCount();
        manager.checkForUpdates(AppVersion::current());
        // The error must not be raised inside checkForUpdates; it follows later from the event
        // loop, once per check.
        EXPECT_EQ(signalCount(), before) << "reported before returning";
        ASSERT_TRUE(waitForOutcome(before));
        EXPECT_EQ(errors.count(), before + 1);
        EXPECT_EQ(lastError(), "Network Error");
    }
    // Not one of the three sent a request.
    EXPECT_EQ(server.requestCount(), 0);
}

// One reply from the query route, or with refuse set no server at all, and the single outcome it
// must lead to.
struct ReplyCase
{
    std::string label;
    LoopbackHttpServer::Route route;
    // Exactly one of these: an offer, no update, or this error (a prefix for parse errors).
    enum Outcome {
        Offer,
        None,
        Error,
    } outcome;
    QString text = QString();
    // Points the manager at a port nothing listens on, instead of the route.
    bool refuse = false;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.label;
}

QByteArray json(const QJsonObject& object)
{
    // Compact, so bodies carry no layout whitespace.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only compared with offers here; nothing is fetched from it.
const QString kUrl = "http://127.0.0.1:1/ostreva-2.0.1.10-linux-x86_64.tar.gz";

class QueryReply : public UpdateFixture, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(QueryReply, EndsInExactlyOneSignal)
{
    const ReplyCase& c = GetParam();
    if (c.refuse) {
        // A port that was just free: nothing listens there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        manager.setServiceUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        // Closed before the check, so the connection attempt finds no listener.
        probe.close();
    }
    server.setRoute(UpdateManager::kQueryPath, c.route);
    // Both silence limits drop to 300 ms so the stall case ends quickly.
    manager.setIdleLimits(300, 300);
    manager.checkForUpdates(AppVersion::current());
    ASSERT_TRUE(waitForOutcome(0));
    // Exactly one signal, and a query never reports progress.
    EXPECT_EQ(signalCount(), 1);
    EXPECT_EQ(progress.count(), 0);
    switch (c.outcome) {
    case ReplyCase::Offer:
        ASSERT_EQ(available.count(), 1);
        EXPECT_EQ(available[0], (QList<QVariant> { "2.0.1.10", kUrl, true }));
        // An offer also records its version as the one to download.
        EXPECT_EQ(manager.getDownloadingVersion(), "2.0.1.10");
        break;
    case ReplyCase::None:
        EXPECT_EQ(none.count(), 1);
        break;
    case ReplyCase::Error:
        ASSERT_EQ(errors.count(), 1);
        // Matched by prefix, so the detail after "JSON parse error: " may vary.
        EXPECT_TRUE(lastError().startsWith(c.text)) << lastError().toStdString();
        // A failed reply leaves the last offer as it was.
        EXPECT_EQ(manager.getDownloadingVersion(), "");
        break;
    }
}

const QString kNetwork = "Network Error";
const QString kFormat = "Invalid response format";

INSTANTIATE_TEST_SUITE_P(UpdateQuery, QueryReply,
    ::testing::Values(ReplyCase { "latest", { 400, "application/json", json({ { "errorCode", 40 } }) },
                          ReplyCase::Error, "The current version is the latest" },
        ReplyCase {
            "other_code", { 400, "application/json", json({ { "errorCode", 41 } }) }, ReplyCase::Error, kNetwork },
        ReplyCase {
            "code_as_text", { 400, "application/json", json({ { "errorCode", "40" } }) }, ReplyCase::Error, kNetwork },
        ReplyCase {
            "server_error", { 500, "application/json", json({ { "errorCode", 40 } }) }, ReplyCase::Error, kNetwork },
        ReplyCase { "refused", {}, ReplyCase::Error, kNetwork, true },
        ReplyCase { "stall", { 200, "application/json", "{}", true }, ReplyCase::Error, kNetwork },
        ReplyCase { "not_json", { 200, "application/json", "<html>" }, ReplyCase::Error, "JSON parse error: " },
        ReplyCase { "array", { 200, "application/json", "[]" }, ReplyCase::Error, kFormat },
        ReplyCase { "forced_offer",
            { 200, "application/json",
                json({ { "apkVersionName", "2.0.1.10" }, { "apkFileUrl", kUrl }, { "forceUpdate", true } }) },
            ReplyCase::Offer },
        // Named as not encoded: read as it is.
        ReplyCase { "identity_coding_offer",
            [] {
                LoopbackHttpServer::Route route { 200, "application/json",
                    json({ { "apkVersionName", "2.0.1.10" }, { "apkFileUrl", kUrl }, { "forceUpdate", true } }) };
                // Content coding names compare without regard to case, so "Identity" still means
                // no coding.
                route.contentEncoding = "Identity";
                return route;
            }(),
            ReplyCase::Offer },
        ReplyCase { "equal",
            { 200, "application/json", json({ { "apkVersionName", AppVersion::current() }, { "apkFileUrl", kUrl } }) },
            ReplyCase::None },
        ReplyCase { "empty_version",
            { 200, "application/json", json({ { "apkVersionName", "" }, { "apkFileUrl", kUrl } }) }, ReplyCase::None },
        ReplyCase { "missing_version", { 200, "application/json", json({ { "apkFileUrl", kUrl } }) }, ReplyCase::None },
        ReplyCase { "file_url",
            { 200, "application/json",
                json({ { "apkVersionName", "2.0.1.10" }, { "apkFileUrl", "file:///etc/passwd" } }) },
            ReplyCase::Error, kFormat },
        ReplyCase { "bad_digest",
            { 200, "application/json",
                json({ { "apkVersionName", "2.0.1.10" }, { "apkFileUrl", kUrl }, { "apkSha256", "abc" } }) },
            ReplyCase::Error, kFormat }),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.label; });

// A reply that must be given up for its size alone.
struct OversizeCase
{
    std::string label;
    LoopbackHttpServer::Route route;
};

void PrintTo(const OversizeCase& c, std::ostream* out)
{
    *out << c.label;
}

class OversizedReply : public UpdateFixture, public ::testing::WithParamInterface<OversizeCase>
{
};

// Only the size may end these: the silence limit lies beyond the wait. An answer that comes compressed counts
// as too large whatever it would inflate to: the program never inflates it, so a small usable offer is refused too.
TEST_P(OversizedReply, IsGivenUpWhileItArrivesAsANetworkError)
{
    const OversizeCase& c = GetParam();
    server.setRoute(UpdateManager::kQueryPath, c.route);
    manager.setIdleLimits(10 * kWaitMs, 10 * kWaitMs);
    // Debug logging is captured to check below that no log line holds an answer the size of the
    // limit.
    LogCapture log(QtDebugMsg);
    manager.checkForUpdates(AppVersion::current());
    ASSERT_TRUE(waitForOutcome(0));
    EXPECT_EQ(signalCount(), 1);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(lastError(), kNetwork);
    EXPECT_EQ(manager.getDownloadingVersion(), "");
    // For streamed replies, fewer bytes left the server than it was set to stream, so the reply
    // was cut off rather than read whole.
    if (c.route.streamBytes > 0) {
        EXPECT_LT(server.streamedBytes(), c.route.streamBytes) << "the answer was read to its end";
    }
    for (const std::string& line : log.take()) {
        EXPECT_LT(line.size(), size_t(UpdateManager::kMaxAnswerBytes)) << line.substr(0, 80);
    }
}

// A valid offer, made larger than any real one by a member nobody reads.
QByteArray paddedOffer()
{
    // The pad alone is kMaxAnswerBytes characters long, so the whole body exceeds the limit
    // although it is a well-formed offer.
    return json({ { "apkVersionName", "2.0.1.10" }, { "apkFileUrl", kUrl },
        { "pad", QString(int(UpdateManager::kMaxAnswerBytes), 'p') } });
}

LoopbackHttpServer::Route streamed(bool declared)
{
    // An opening that never becomes valid JSON; the streamed size, 64 MiB, lies far beyond
    // kMaxAnswerBytes.
    LoopbackHttpServer::Route route { 200, "application/json", "[\"x\"," };
    route.undeclaredLength = !declared;
    route.streamBytes = 64LL * 1024 * 1024;
    return route;
}

// Inflates to 32 times the limit; made once, shared by the cases.
QByteArray bomb()
{
    // A one-string array of zeros, 32 times kMaxAnswerBytes long; the static builds it on the
    // first call only.
    static const QByteArray made = "[\"" + QByteArray(int(32 * UpdateManager::kMaxAnswerBytes), '0') + "\"]";
    return made;
}

// Small and usable, refused only because it arrives compressed.
const QByteArray kSmallOffer = json({ { "apkVersionName", "2.0.1.10" }, { "apkFileUrl", kUrl } });

INSTANTIATE_TEST_SUITE_P(UpdateQuery, OversizedReply,
    ::testing::Values(OversizeCase { "declared_offer", { 200, "application/json", paddedOffer() } },
        OversizeCase { "endless_without_length", streamed(false) },
        OversizeCase { "declared_and_streamed", streamed(true) },
        OversizeCase { "gzip_bomb", CompressedAnswer::compressed("application/json", bomb(), "gzip", false) },
        OversizeCase { "gzip_bomb_chunked", CompressedAnswer::compressed("application/json", bomb(), "gzip", true) },
        OversizeCase { "deflate_bomb", CompressedAnswer::compressed("application/json", bomb(), "deflate", false) },
        OversizeCase {
            "deflate_bomb_chunked", CompressedAnswer::compressed("application/json", bomb(), "deflate", true) },
        OversizeCase {
            "gzip_small_offer", CompressedAnswer::compressed("application/json", kSmallOffer, "gzip", false) },
        OversizeCase { "deflate_small_offer_chunked",
            CompressedAnswer::compressed("application/json", kSmallOffer, "deflate", true) }),
    [](const testing::TestParamInfo<OversizeCase>& info) { return info.param.label; });

} // namespace
