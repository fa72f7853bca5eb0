// Join codes: the request to the join-code service, how each kind of reply ends, and the hotspot path.
#include "screens/connect/ConnectPageTest.h"
#include "support/CaseLabel.h"
#include "support/CompressedAnswer.h"
#include "support/LogCapture.h"

namespace connectpage {
namespace {

// The full request path for the typed code "123456".
const QString kCodePath = QString(JoinCodeLookup::kPath) + "123456";
// The websocket URL expected for a receiver at .30, port 9000, carrying the client's name, type,
// platform and connect type.
const std::string kClientUrl30 = "ws://192.168.1.30:9000/?name=MyPC&type=3&platformType=Win&connectType=ClientSSID";
const std::string kClientUrl31 = "ws://192.168.1.31:9000/?name=MyPC&type=3&platformType=Win&connectType=ClientSSID";

using JoinTest = ConnectPageTest;

TEST_F(JoinTest, PostsTheCodeWithAJsonContentTypeAndNoBody)
{
    // With this route the service keeps the request pending, so its method, headers and body can
    // be checked before any answer.
    joinService.setRoute(kCodePath, LoopbackHttpServer::Route { 200, "application/json", "{}", false, false, true });
    type("123456");
    // The test waits until exactly one request is held, then checks it: a POST to the code path
    // with a JSON content type, identity encoding and an empty body.
    ASSERT_TRUE(waitUntil([&] { return joinService.heldCount() == 1; }));
    const LoopbackHttpServer::Request request = joinService.requests().value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kCodePath);
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
    EXPECT_EQ(request.body, "");
}

// One reply from the join service and how the attempt must end.
struct ReplyCase
{
    std::string label;
    int status;
    std::string body;
    std::string connectUrl; // empty: the attempt fails
    // The server closes the connection instead of answering.
    bool drop = false;
    // The hotspot path is expected, so nmcli must be run.
    bool hotspot = false;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.label;
}

class JoinReply : public ConnectPageTest, public testing::WithParamInterface<ReplyCase>
{
};

TEST_P(JoinReply, ConnectsOrFailsOnce)
{
    const ReplyCase& c = GetParam();
    // Records each nmcli run instead of executing it.
    StubNmcli nmcli;
    // Zero settle time keeps the hotspot path from waiting.
    page->setHotspotSettleMs(0);
    LoopbackHttpServer::Route route { c.status, "application/json", QByteArray::fromStdString(c.body) };
    route.drop = c.drop;
    joinService.setRoute(kCodePath, route);
    // Debug-level output is captured so the password "s3cret" can be checked against every record.
    LogCapture log(QtDebugMsg);
    const auto sent = SentTexts::during([&] {
        type("123456");
        // The test waits until either a failure is heard or the hub has received a connect action,
        // whichever the case leads to.
        ASSERT_TRUE(waitUntil([&] { return count("failed") > 0 || anyAction(TestHub::server()->texts(), "connect"); }));
    });
    // A failure sends nothing, reports "failed()" exactly once and last, shows no wait box and
    // leaves the connect timer stopped.
    if (c.connectUrl.empty()) {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(heard.back(), "failed()");
        EXPECT_EQ(count("failed"), 1);
        EXPECT_FALSE(boxShown());
        EXPECT_FALSE(page->connectTimer()->isActive());
    } else {
        // A success sends one connect text for the chosen address.
        EXPECT_EQ(sent, std::vector<std::string> { connectText(c.connectUrl, 9000) });
        EXPECT_EQ(count("failed"), 0);
        EXPECT_TRUE(boxShown());
        EXPECT_TRUE(page->connectTimer()->isActive()) << "the timeout is armed again for the connect";
    }
    if (c.hotspot) {
        // The hotspot path first asks about the hotspot, then reports it on.
        EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 2),
            (std::vector<std::string> { "hotspot?", "hotspot(true)" }));
        // Three nmcli runs are expected. The third brings the connection up by its id, with a
        // 5-second wait.
        ASSERT_EQ(nmcli.runs().size(), 3);
        EXPECT_EQ(
            nmcli.runs()[2].mid(0, 6), (QStringList { "--wait", "5", "connection", "up", "id", "Ostreva Box 1" }));
    } else {
        EXPECT_TRUE(nmcli.runs().isEmpty());
    }
    // No captured record may contain the password.
    for (const std::string& line : log.take()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

// Opens a successful reply whose "extra" string is a query after "x?"; kEnd closes the string and
// both objects.
const std::string kOk = R"({"code":0,"info":{"extra":"x?)";
const std::string kEnd = R"("}})";

INSTANTIATE_TEST_SUITE_P(ConnectPage, JoinReply,
    testing::Values(
        ReplyCase { "FirstAlternativeOnThisNetwork", 200,
            kOk + "ip=192.168.1.30&ip1=192.168.1.30&ip2=192.168.5.10&ssid=Box 1&password=s3cret" + kEnd, kClientUrl30 },
        ReplyCase { "SecondAlternativeOnThisNetwork", 200,
            kOk + "ip=192.168.1.30&ip1=10.1.1.1&ip2=192.168.1.31&ssid=Box 1&password=s3cret" + kEnd, kClientUrl31 },
        ReplyCase { "OnlyOnItsHotspot", 200,
            kOk + "ip=192.168.5.10&ip1=192.168.1.30&ip2=192.168.5.10&ssid=Box 1&password=s3cret" + kEnd, "", false,
            true },
        ReplyCase { "RefusedCode", 200, R"({"code":1})", "" }, ReplyCase { "NotFound", 404, "", "" },
        ReplyCase { "Closed", 200, "", "", true }, ReplyCase { "NotJson", 200, "<html>", "" },
        ReplyCase { "NoInfo", 200, R"({"code":0})", "" }, ReplyCase { "NoExtra", 200, R"({"code":0,"info":{}})", "" },
        ReplyCase { "ExtraNumber", 200, R"({"code":0,"info":{"extra":5}})", "" },
        ReplyCase { "ExtraEmpty", 200, R"({"code":0,"info":{"extra":""}})", "" },
        ReplyCase { "NoPair", 200, R"({"code":0,"info":{"extra":"novalue"}})", "" },
        ReplyCase { "MalformedAddress", 200, kOk + "ip=192.168.1.5&ip1=192.168.1.5#x&ip2=192.168.1.6" + kEnd, "" }),
    CaseLabel());

// Two codes are typed before either answer. Both routes hold their request, so the two lookups are
// pending together.
TEST_F(JoinTest, OfTwoPendingLookupsOnlyTheSecondActs)
{
    const auto held = [](const std::string& ip) {
        return LoopbackHttpServer::Route { 200, "application/json",
            QByteArray::fromStdString(R"({"code":0,"info":{"extra":"ip1=)" + ip + R"("}})"), false, false, true };
    };
    joinService.setRoute(QString(JoinCodeLookup::kPath) + "111", held("192.168.1.30"));
    joinService.setRoute(QString(JoinCodeLookup::kPath) + "222", held("192.168.1.31"));
    const auto sent = SentTexts::during([&] {
        type("111");
        ASSERT_TRUE(waitUntil([&] { return joinService.heldCount() == 1; }));
        type("222");
        // The test waits for the second request so that both are held before releasing them.
        ASSERT_TRUE(waitUntil([&] { return joinService.requestCount() == 2; }));
        joinService.releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return page->connectTimer()->isActive() && page->waitBox()->isVisible(); }));
        // The first lookup's late answer is given time to act if it were going to.
        ASSERT_TRUE(letTimersRun(100));
    });
    // Only the second code's receiver (.31) is connected, and the first adds no failure to what is
    // heard.
    EXPECT_EQ(sent, std::vector<std::string> { connectText(kClientUrl31, 9000) });
    EXPECT_TRUE(heard.empty());
}

struct SecretCase
{
    std::string label;
    std::string body;
    // A part of the "Response:" record.
    std::string logged;
};

void PrintTo(const SecretCase& c, std::ostream* out)
{
    *out << c.label;
}

class JoinSecret : public ConnectPageTest, public testing::WithParamInterface<SecretCase>
{
};

// Every pass phrase holds "s3cret" and ends in "TAIL": neither may reach any record, however it is written.
TEST_P(JoinSecret, PassPhraseNeverReachesTheLog)
{
    const SecretCase& c = GetParam();
    StubNmcli nmcli;
    joinService.setRoute(kCodePath, { 200, "application/json", QByteArray::fromStdString(c.body) });
    LogCapture log(QtDebugMsg);
    std::vector<std::string> records;
    // take() drains the capture, so the lines are kept in records. The lambda counts lines
    // starting with "Response:", using rfind at position 0 as a prefix test.
    const auto responses = [&] {
        for (const std::string& line : log.take()) {
            records.push_back(line);
        }
        return std::count_if(
            records.begin(), records.end(), [](const std::string& line) { return line.rfind("Response:", 0) == 0; });
    };
    type("123456");
    ASSERT_TRUE(waitUntil([&] { return responses() > 0; }));
    // Extra time passes so that a second "Response:" record would have appeared.
    ASSERT_TRUE(letTimersRun(50));
    EXPECT_EQ(responses(), 1);
    for (const std::string& line : records) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("TAIL"), std::string::npos) << line;
        if (line.rfind("Response:", 0) == 0) {
            EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        }
    }
}

// A reply for a receiver on this network. It ends in "&" so each case appends its own password
// field.
const std::string kHere = R"({"code":0,"info":{"extra":"x?ip=192.168.1.30&ip1=192.168.1.30&ssid=Box 1&)";

INSTANTIATE_TEST_SUITE_P(ConnectPage, JoinSecret,
    testing::Values(SecretCase { "Quote", kHere + R"(password=ab\"s3cretTAIL"}})", "ssid=Box 1&password=***" },
        SecretCase { "Backslash", kHere + R"(password=ab\\s3cretTAIL"}})", "ssid=Box 1&password=***" },
        SecretCase { "EscapedKey", kHere + R"(\u0070assword=s3cretTAIL"}})", "ssid=Box 1&password=***" },
        SecretCase {
            "AmpersandInside", kHere + R"(password=s3cret&TAIL&ip2=1.2.3.4"}})", "password=***&***&ip2=1.2.3.4" },
        SecretCase { "MemberAtDepth",
            R"({"code":0,"info":{"extra":"ip1=192.168.1.30","wifi":[{"Passphrase":"s3cretTAIL"}],"psk":1}})",
            R"(\"wifi\":[{\"Passphrase\":\"***\"}])" },
        SecretCase { "NotJson", "<p>password=s3cretTAIL</p>", "not JSON, 26 bytes" }),
    CaseLabel());

struct OversizeCase
{
    std::string label;
    // The reply the service sends, possibly compressed or streamed.
    LoopbackHttpServer::Route route;
};

void PrintTo(const OversizeCase& c, std::ostream* out)
{
    *out << c.label;
}

class JoinOversize : public ConnectPageTest, public testing::WithParamInterface<OversizeCase>
{
};

// A compressed answer counts as too large whatever it would inflate to: it is never inflated, so even a
// small usable one is refused.
TEST_P(JoinOversize, IsGivenUpWhileItArrives)
{
    const OversizeCase& c = GetParam();
    joinService.setRoute(kCodePath, c.route);
    LogCapture log(QtDebugMsg);
    const auto sent = SentTexts::during([&] {
        type("123456");
        ASSERT_TRUE(waitUntil([&] { return count("failed") > 0; }));
        ASSERT_TRUE(letTimersRun(50));
    });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(heard, std::vector<std::string> { "failed()" });
    EXPECT_FALSE(boxShown());
    // For streamed routes, the client must have stopped before the server sent every byte.
    if (c.route.streamBytes > 0) {
        EXPECT_LT(joinService.streamedBytes(), c.route.streamBytes) << "the answer was read to its end";
    }
    for (const std::string& line : log.take()) {
        // Every record must be shorter than the answer limit, and none may be a "Response:"
        // record.
        EXPECT_LT(line.size(), size_t(JoinCodeLookup::kMaxAnswerBytes)) << line.substr(0, 80);
        EXPECT_NE(line.rfind("Response:", 0), 0U) << line.substr(0, 80);
    }
}

// A usable answer, made larger than any real one by a member nobody reads.
QByteArray paddedAnswer()
{
    // A member of 200 KiB of 'p' that pads an otherwise usable answer.
    const std::string pad(200 * 1024, 'p');
    return QByteArray::fromStdString(
        R"({"code":0,"pad":")" + pad + R"(","info":{"extra":"x?ip=192.168.1.30&ip1=192.168.1.30"}})");
}

// Inflates to 256 times the limit; made once, shared by the cases.
QByteArray bomb()
{
    // Static, so the large buffer is built once however many cases call bomb(). Its run of '0'
    // characters compresses to a small body.
    static const QByteArray made = "[\"" + QByteArray(int(256 * JoinCodeLookup::kMaxAnswerBytes), '0') + "\"]";
    return made;
}

// Would connect to 192.168.1.30 were it read.
const QByteArray kUsableAnswer = R"({"code":0,"info":{"extra":"x?ip=192.168.1.30&ip1=192.168.1.30"}})";

INSTANTIATE_TEST_SUITE_P(ConnectPage, JoinOversize,
    testing::Values(OversizeCase { "DeclaredLength", { 200, "application/json", paddedAnswer() } },
        OversizeCase { "GzipBomb", CompressedAnswer::compressed("application/json", bomb(), "gzip", false) },
        OversizeCase { "GzipBombChunked", CompressedAnswer::compressed("application/json", bomb(), "gzip", true) },
        OversizeCase { "DeflateBomb", CompressedAnswer::compressed("application/json", bomb(), "deflate", false) },
        OversizeCase {
            "DeflateBombChunked", CompressedAnswer::compressed("application/json", bomb(), "deflate", true) },
        OversizeCase {
            "GzipUsableAnswer", CompressedAnswer::compressed("application/json", kUsableAnswer, "gzip", false) },
        OversizeCase { "DeflateUsableAnswerChunked",
            CompressedAnswer::compressed("application/json", kUsableAnswer, "deflate", true) },
        OversizeCase { "EndlessWithoutLength",
            [] {
                // An unterminated JSON array sent without a declared length and streamed for 64
                // MiB, so it never ends on its own.
                LoopbackHttpServer::Route route { 200, "application/json", "[\"x\"," };
                route.undeclaredLength = true;
                route.streamBytes = 64LL * 1024 * 1024;
                return route;
            }() },
        OversizeCase { "DeclaredAndStreamed",
            [] {
                // The same endless array, but with its length declared.
                LoopbackHttpServer::Route route { 200, "application/json", "[\"x\"," };
                route.streamBytes = 64LL * 1024 * 1024;
                return route;
            }() }),
    CaseLabel());

TEST(JoinCodeLookupLog, PassPhrasesAreMasked)
{
    // Only the value after "password=" up to the next "&" is replaced by "***"; the other pairs
    // are unchanged.
    EXPECT_EQ(JoinCodeLookup::masked(R"({"info":{"extra":"?ip=1&password=abc&ssid=x"}})"),
        R"({"info":{"extra":"?ip=1&password=***&ssid=x"}})");
}

} // namespace
} // namespace connectpage
