// The simulated receivers' web server, spoken to over a plain socket so that every byte and every closed
// connection is the test's own: routes, POST services, paced and stalled answers, stop, and where it listens.
#include "SimProgram.h"
#include "platform/hub/sim/SimHostAddress.h"
#include "platform/hub/sim/SimHttpServer.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimPictures.h"
#include "platform/hub/sim/SimScript.h"
#include "support/StandIn.h"

#include <QImage>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Default limit in milliseconds for every client read and every server wait in this file; it
// bounds a hung exchange rather than pacing anything.
constexpr int kWaitMs = 5000;
constexpr const char* kLoopback = "127.0.0.1";

// One HTTP/1.1 exchange over a socket of its own.
class RawClient
{
public:
    // close() sets fd_ back to -1, so a client the test has already closed is not closed twice
    // here.
    ~RawClient() { close(); }

    // Blocking connect to an IPv4 address; a failed socket() leaves fd_ negative, and the && then
    // returns false before connect is tried.
    bool open(const std::string& address, int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, address.c_str(), &to.sin_addr);
        return fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }

    bool request(const std::string& method, const std::string& path, const std::string& body = "")
    {
        // Content-Length is sent even when it is 0, and "Connection: close" makes the server end
        // the connection after its answer, which readAll takes as the end of the body.
        const std::string text = method + " " + path + " HTTP/1.1\r\nHost: sim\r\nConnection: close\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a write to a connection the server already dropped into an error
        // return instead of a SIGPIPE that would end the test process; a partial write counts as
        // failure.
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }

    // Reads until the condition holds or the server closes; false when neither happened in time.
    bool readUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs)
    {
        // The deadline is fixed once, so the whole loop, however many reads it takes, is bounded
        // by timeoutMs rather than each poll.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd watch { fd_, POLLIN, 0 };
            // A passed deadline, a poll timeout or a poll error all give false, leaving what was
            // received so far in received_.
            if (left.count() <= 0 || poll(&watch, 1, int(left.count())) <= 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t count = recv(fd_, buffer, sizeof(buffer), 0);
            // recv gives 0 on an orderly close and a negative count on an error such as a reset;
            // both count as the server closing, and the result is whether the condition holds now,
            // so readAll succeeds here.
            if (count <= 0) {
                closedByServer_ = true;
                return done();
            }
            received_.append(buffer, size_t(count));
        }
        return true;
    }
    bool readAll()
    {
        // Succeeds only when the server closes within kWaitMs; a stalled answer that never closes
        // makes this false.
        return readUntil([this] { return closedByServer_; });
    }
    // The blank line ends the headers; until it arrives, header() and body() have nothing reliable
    // to parse.
    bool headersIn() const { return received_.find("\r\n\r\n") != std::string::npos; }
    bool closedByServer() const { return closedByServer_; }

    // The status code follows the nine characters "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" gives
    // atoi("404 Not Found") = 404; fewer than 13 bytes gives 0.
    int status() const { return received_.size() > 12 ? std::atoi(received_.c_str() + 9) : 0; }
    std::string header(const std::string& name) const
    {
        // Matching from a line start with ": " avoids hits inside other header names or values,
        // and a match past the blank line would lie in the body, so it is refused. The match is
        // case-sensitive.
        const size_t at = received_.find("\r\n" + name + ": ");
        if (at == std::string::npos || at > received_.find("\r\n\r\n")) {
            return {};
        }
        // Skips the two line-break bytes, the name and ": "; for "Content-Length" (14 characters)
        // the value starts 18 bytes after at.
        const size_t start = at + name.size() + 4;
        return received_.substr(start, received_.find("\r\n", start) - start);
    }
    std::string body() const
    {
        const size_t end = received_.find("\r\n\r\n");
        // The raw bytes after the blank line, exactly as received; empty while the headers are
        // incomplete.
        return end == std::string::npos ? std::string() : received_.substr(end + 4);
    }

    void close()
    {
        // Closing from this side is what the server notices as the client leaving, which the
        // abandoned() checks below depend on.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    // Every byte read so far, status line and headers included.
    std::string received_;
    bool closedByServer_ = false;
};

// A zero status with an empty body marks a failure to connect, send or read to the close, not an
// HTTP answer.
struct Fetched
{
    int status = 0;
    std::string body;
};

// One request on a connection of its own, read until the server closes.
Fetched fetch(int port, const std::string& method, const std::string& path, const std::string& body = "",
    const std::string& address = kLoopback)
{
    RawClient client;
    if (!client.open(address, port) || !client.request(method, path, body) || !client.readAll()) {
        return {};
    }
    return { client.status(), client.body() };
}

bool refused(const std::string& address, int port)
{
    RawClient client;
    // True when nothing accepts a connection on that address and port.
    return !client.open(address, port);
}

// With bytesPerSecond 0 and stall false the answer arrives whole, as the "Served" case shows; a
// rate paces the body and stall keeps it back after the headers.
SimHttpServer::Route route(std::string body, int status = 200, int bytesPerSecond = 0, bool stall = false)
{
    SimHttpServer::Route made;
    made.body = std::move(body);
    made.status = status;
    made.bytesPerSecond = bytesPerSecond;
    made.stall = stall;
    return made;
}

struct RouteCase
{
    const char* name;
    const char* method;
    const char* path;
    const char* body;
    int status;
    // "*" stands for the 400-byte paced body, which the table cannot hold as a literal.
    const char* answer;
};

// Lets gtest print a row by its name instead of by its bytes.
void PrintTo(const RouteCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimHttpRoutes : public ::testing::TestWithParam<RouteCase>
{
protected:
    void SetUp() override
    {
        server.serve("/images/a.png", route("PNG-BYTES"));
        server.serve("/gone", route("gone", 410));
        // 400 bytes at 4000 bytes per second take about 0.1 seconds, paced yet well inside
        // kWaitMs.
        server.serve("/slow", route(std::string(400, 's'), 200, 4000));
        // Echoing the path and body shows the handler got both; "/api/join/" is registered as a
        // longer prefix of the same tree.
        server.handlePost("/api/", [](const SimHttpServer::Request& in) {
            return SimHttpServer::Reply { 200, "application/json", "api " + in.path + " " + in.body };
        });
        server.handlePost("/api/join/", [](const SimHttpServer::Request& in) {
            return SimHttpServer::Reply { 201, "application/json", "join " + in.body };
        });
        // An ASSERT in SetUp aborts the case, so no row runs against a server that never listened.
        ASSERT_TRUE(server.start(kLoopback));
    }

    SimHttpServer server;
};

TEST_P(SimHttpRoutes, AnswersFromMemoryOrNotAtAll)
{
    const auto& row = GetParam();
    // The row's body is sent with every method, GET and PUT included.
    const Fetched got = fetch(server.port(), row.method, row.path, row.body);
    EXPECT_EQ(got.status, row.status);
    if (*row.answer != '*') {
        EXPECT_EQ(got.body, row.answer);
    } else {
        EXPECT_EQ(got.body, std::string(400, 's'));
    }
    // Every row, the 404s included, is recorded exactly once, and none is abandoned because the
    // client reads to the close.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, row.method);
    EXPECT_EQ(server.abandoned(), 0u);
}

// QueryIgnored shows the query string dropped before lookup; NoPostOnAPicture and NoGetOnAService
// show that served routes answer only GET and POST services answer only POST; LongestPrefixWins
// shows "/api/join/" chosen over "/api/".
INSTANTIATE_TEST_SUITE_P(Cases, SimHttpRoutes,
    ::testing::Values(RouteCase { "Served", "GET", "/images/a.png", "", 200, "PNG-BYTES" },
        RouteCase { "QueryIgnored", "GET", "/images/a.png?size=2", "", 200, "PNG-BYTES" },
        RouteCase { "StatusKept", "GET", "/gone", "", 410, "gone" },
        RouteCase { "PacedArrivesWhole", "GET", "/slow", "", 200, "*" },
        RouteCase { "UnknownPath", "GET", "/images/b.png", "", 404, "" },
        RouteCase { "NoPostOnAPicture", "POST", "/images/a.png", "x", 404, "" },
        RouteCase { "NoGetOnAService", "GET", "/api/join/7", "", 404, "" },
        RouteCase { "OtherMethods", "PUT", "/images/a.png", "x", 404, "" },
        RouteCase { "PostGetsPathAndBody", "POST", "/api/other", "{\"a\":1}", 200, "api /api/other {\"a\":1}" },
        RouteCase { "LongestPrefixWins", "POST", "/api/join/700700", "{}", 201, "join {}" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimHttpServer, StalledAnswerSendsHeadersThenWaitsUntilTheClientLeaves)
{
    SimHttpServer server;
    // The stalled route announces a 1000-byte body in its headers and then sends none of it.
    server.serve("/stall", route(std::string(1000, 'z'), 200, 0, true));
    ASSERT_TRUE(server.start(kLoopback));
    RawClient client;
    ASSERT_TRUE(client.open(kLoopback, server.port()));
    ASSERT_TRUE(client.request("GET", "/stall"));
    // Reads only to the end of the headers, since reading to a close would wait forever on a
    // stalled answer.
    ASSERT_TRUE(client.readUntil([&] { return client.headersIn(); }));
    EXPECT_EQ(client.status(), 200);
    EXPECT_EQ(client.header("Content-Length"), "1000");
    EXPECT_EQ(client.body(), "");
    client.close();
    // The server counts the connection as abandoned only after the client closes; waitUntil gives
    // its thread time to notice.
    EXPECT_TRUE(server.waitUntil([&] { return server.abandoned() == 1; }, kWaitMs));
}

TEST(SimHttpServer, PacedAnswerComesInSlicesAndNoticesTheClientLeaving)
{
    SimHttpServer server;
    // Twenty seconds for the whole body: a client holding it all at its first byte would mean no pace.
    server.serve("/paced", route(std::string(400, 'p'), 200, 20));
    ASSERT_TRUE(server.start(kLoopback));
    RawClient client;
    ASSERT_TRUE(client.open(kLoopback, server.port()));
    ASSERT_TRUE(client.request("GET", "/paced"));
    // Stops at the first body bytes, long before all 400 could come at 20 bytes per second.
    ASSERT_TRUE(client.readUntil([&] { return !client.body().empty(); }));
    EXPECT_LT(client.body().size(), 400u);
    client.close();
    // The paced sender notices the closed connection during its slices and counts it abandoned
    // once.
    EXPECT_TRUE(server.waitUntil([&] { return server.abandoned() == 1; }, kWaitMs));
}

TEST(SimHttpServer, StopEndsOpenAnswersAndJoins)
{
    SimHttpServer server;
    server.serve("/stall", route("never", 200, 0, true));
    server.serve("/paced", route(std::string(400, 'p'), 200, 20));
    ASSERT_TRUE(server.start(kLoopback));
    // Kept before stop, which resets port() to 0, so the refusal check can still name the old
    // port.
    const int port = server.port();
    EXPECT_GT(port, 0);
    EXPECT_EQ(server.origin(), "http://127.0.0.1:" + std::to_string(port));
    RawClient stalled;
    RawClient paced;
    ASSERT_TRUE(stalled.open(kLoopback, port) && stalled.request("GET", "/stall"));
    ASSERT_TRUE(paced.open(kLoopback, port) && paced.request("GET", "/paced"));
    // Both answers are in progress before stop: the stall has sent its headers and the paced body
    // has begun.
    ASSERT_TRUE(stalled.readUntil([&] { return stalled.headersIn(); }));
    ASSERT_TRUE(paced.readUntil([&] { return !paced.body().empty(); }));

    server.stop();
    EXPECT_EQ(server.port(), 0);
    EXPECT_EQ(server.origin(), "");
    // Both connections end unfinished: the client sees fewer bytes than announced, never a complete body.
    EXPECT_TRUE(stalled.readAll());
    EXPECT_TRUE(paced.readAll());
    EXPECT_EQ(stalled.body(), "");
    EXPECT_LT(paced.body().size(), 400u);
    // After stop the listener is gone, so a new connection to the old port is refused.
    EXPECT_TRUE(refused(kLoopback, port));
    // Connections ended by stop are not counted as abandoned; only a client leaving counts.
    EXPECT_EQ(server.abandoned(), 0u);
    // A second stop on a stopped server is expected to do nothing.
    server.stop();
}

TEST(SimHttpServer, EachServerGetsItsOwnPortFromTheSystem)
{
    SimHttpServer first;
    SimHttpServer second;
    ASSERT_TRUE(first.start(kLoopback));
    ASSERT_TRUE(second.start(kLoopback));
    // Two servers on the same address each get a distinct port and never clash.
    EXPECT_NE(first.port(), second.port());
    EXPECT_FALSE(SimHttpServer().start("203.0.113.9")); // not an address of this computer
}

// Constructing one makes SimHostAddress::find() report the given value, as the next test checks.
class ScopedSimAddress : public StandIn
{
public:
    explicit ScopedSimAddress(const char* value)
        : StandIn(SimHostAddress::kEnvironmentVariable, value)
    {
    }
};

TEST(SimHubHttp, ServesOnTheReceiversAddressFromStartToStop)
{
    ScopedSimAddress moved("127.0.0.3");
    EXPECT_EQ(SimHostAddress::find(), "127.0.0.3");
    auto hub = std::make_shared<SimHub>(std::vector<SimReceiverProfile> {});
    EXPECT_EQ(hub->address(), "127.0.0.3");
    // Before start there is no server, so the port reads 0.
    EXPECT_EQ(hub->httpPort(), 0);
    hub->serve("/files/x.txt", route("shared"));
    hub->start(nullptr);
    const int port = hub->httpPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(hub->http().origin(), "http://127.0.0.3:" + std::to_string(port));
    const Fetched got = fetch(port, "GET", "/files/x.txt", "", "127.0.0.3");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "shared");
    EXPECT_TRUE(refused(kLoopback, port));

    RawClient stalled;
    // A route added after start is served at once, with no restart.
    hub->serve("/stall", route("never", 200, 0, true));
    ASSERT_TRUE(stalled.open("127.0.0.3", port) && stalled.request("GET", "/stall"));
    ASSERT_TRUE(stalled.readUntil([&] { return stalled.headersIn(); }));
    // Stopping the hub stops its web server too, closing the stalled connection and freeing the
    // port.
    hub->stop();
    EXPECT_EQ(hub->httpPort(), 0);
    EXPECT_TRUE(stalled.readAll());
    EXPECT_TRUE(refused("127.0.0.3", port));
}
} // namespace

namespace {
// Each channel may differ by up to 40 so that lossy formats, whose decoded colours shift, still
// match.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40
        && std::abs(qBlue(a) - qBlue(b)) <= 40;
}

// Red, green, blue, yellow clockwise from the top left; a crop is the top left quadrant.
TEST(SimPictures, EachRouteDecodesToItsPicture)
{
    auto hub = std::make_shared<SimHub>(std::vector<SimReceiverProfile> {});
    hub->start(nullptr);
    const QRgb red = qRgb(220, 40, 40);
    const QRgb green = qRgb(40, 180, 60);
    const QRgb blue = qRgb(40, 80, 220);
    const QRgb yellow = qRgb(240, 210, 40);
    ASSERT_FALSE(SimPictures::all().empty());
    for (const auto& picture : SimPictures::all()) {
        std::string path = picture.path;
        // A route ending in '*' is requested under a concrete name in its place and must still
        // answer the picture's bytes.
        if (path.back() == '*') {
            path.replace(path.size() - 1, 1, "shot-3.png");
        }
        const Fetched got = fetch(hub->httpPort(), "GET", path);
        ASSERT_EQ(got.status, 200) << path;
        // The server hands back the embedded bytes unchanged; the decoding below checks that they
        // are a real picture.
        EXPECT_EQ(got.body, std::string(reinterpret_cast<const char*>(picture.bytes), picture.size)) << path;
        const QImage image = QImage::fromData(QByteArray::fromStdString(got.body));
        ASSERT_FALSE(image.isNull()) << path;
        const int w = image.width();
        const int h = image.height();
        // A crop is the top-left quadrant enlarged, so both its centre and a point near its
        // top-right corner are red.
        if (path.rfind("/crop/", 0) == 0) {
            EXPECT_TRUE(near(image.pixel(w / 4, h / 4), red)) << path;
            EXPECT_TRUE(near(image.pixel(w - 2, 1), red)) << path;
        } else {
            // Quadrant centres: a quarter and three quarters of each side, in the order of the
            // comment above the test.
            EXPECT_TRUE(near(image.pixel(w / 4, h / 4), red)) << path;
            EXPECT_TRUE(near(image.pixel(3 * w / 4, h / 4), green)) << path;
            EXPECT_TRUE(near(image.pixel(3 * w / 4, 3 * h / 4), blue)) << path;
            EXPECT_TRUE(near(image.pixel(w / 4, 3 * h / 4), yellow)) << path;
        }
    }
    const QImage landscape
        = QImage::fromData(QByteArray::fromStdString(fetch(hub->httpPort(), "GET", "/images/1.png").body));
    const QImage portrait
        = QImage::fromData(QByteArray::fromStdString(fetch(hub->httpPort(), "GET", "/images/2.jpg").body));
    EXPECT_GT(landscape.width(), landscape.height());
    EXPECT_LT(portrait.width(), portrait.height());
    // Unknown numbers are 404 under both prefixes; nothing falls back to another picture.
    EXPECT_EQ(fetch(hub->httpPort(), "GET", "/images/9.png").status, 404);
    EXPECT_EQ(fetch(hub->httpPort(), "GET", "/crop/9.png").status, 404);
    hub->stop();
}

TEST(SimHubPlay, GalleryPlaysItsTourOnceConnected)
{
    SimProgram program(SimScript::defaultReceivers());
    const SimHub::ReceiverState gallery = program.sim().receiver(9002);
    EXPECT_EQ(gallery.name, "Sim Gallery");
    // play refuses an unknown tour and a port with no receiver, without sending anything.
    EXPECT_FALSE(program.sim().play(9002, "no.such.tour"));
    EXPECT_FALSE(program.sim().play(9999, "images.tour"));

    program.connect(9002);
    const SimScript::Sequence* tour = SimScript::sequence("images.tour");
    ASSERT_NE(tour, nullptr);
    // The wait below allows the whole tour's delays plus a margin, so a slow but correct tour
    // still passes.
    int totalMs = 0;
    for (const auto& step : tour->steps) {
        totalMs += step.delayMs;
    }
    ASSERT_TRUE(program.waitForTexts(tour->steps.size(), totalMs + SimProgram::kWaitMs));
    const auto texts = program.newTexts();
    ASSERT_EQ(texts.size(), tour->steps.size());
    const std::string http = std::to_string(program.sim().httpPort());
    // Each path is the web server's port followed by the picture path, with the host given
    // separately as the program's address.
    EXPECT_EQ(texts[0],
        R"({"address":"imageplayer","action":"onGetImageList","data":{"deviceId":"sim-9002","list":"id=1&path=)" + http
            + "/images/1.png,id=2&path=" + http + "/images/2.jpg,id=3&path=" + http + "/images/3.png,id=4&path=" + http
            + R"(/images/4.gif","host":")" + program.ip() + R"("}})");
    // One expected action per tour step, in order; the test requires the texts to match the steps
    // one to one.
    const char* actions[]
        = { "onGetImageList", "onPreviewImage", "onUpdateImage", "onUpdateImage", "onCropImage", "onPreviewImage" };
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find(std::string(R"("action":")") + actions[i] + "\""), std::string::npos) << texts[i];
    }
}
} // namespace
