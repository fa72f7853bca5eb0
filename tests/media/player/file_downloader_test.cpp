// The screenshot downloader against a loopback HTTP server, on a thread of its own as in the program.
#include "DesktopSandbox.h"
#include "support/DownloaderThread.h"
#include "support/LoopbackHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// kWaitMs bounds how long a test waits for an answer; kTimeLimitMs and kCapBytes are the
// downloader's own time and size limits, which the refused routes exceed.
constexpr int kWaitMs = 10000;
constexpr qint64 kCapBytes = 64 * 1024;
constexpr int kTimeLimitMs = 400;
const std::string kFailed = "Screenshot Failed";

std::string savedMessage(const QString& name)
{
    return ("Screenshot \"" + name + "\" successfully saved to desktop").toStdString();
}

class Downloader : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::string download(const QString& url)
    {
        const QStringList answers = downloads.download(url, kWaitMs);
        // Only the last answer counts; no answer within kWaitMs is reported as "no answer".
        return answers.isEmpty() ? "no answer" : answers.last().toStdString();
    }

    DesktopSandbox desktop;
    LoopbackHttpServer server;
    DownloaderThread downloads { kTimeLimitMs, kCapBytes };
    const QByteArray png = screenshotPng();
};

struct NameCase
{
    const char* path;
    const char* saved;
};

TEST_F(Downloader, SavesImagesUnderCleanedNames)
{
    // The rows are run in order and share one folder: "/.png" saves "screenshot.png", so the first
    // "/" becomes "screenshot (1).png" and the second "/" becomes "screenshot (2).png".
    const NameCase cases[] = {
        { "/shots/screen%20one.png", "screen one.png" },
        { "/shot.png?size=full&v=2", "shot.png" },
        { "/%2E%2Ehidden.png", "hidden.png" },
        { "/%0Abell%07.png", "bell.png" },
        { "/.png", "screenshot.png" },
        { "/report.txt", "report.txt.png" },
        { "/", "screenshot (1).png" },
        { "/a%2F..%2Fescape.png", "escape.png" },
        { "/", "screenshot (2).png" },
    };
    for (const auto& c : cases) {
        // The route is keyed by the encoded path, which is how the request arrives.
        server.setRoute(QUrl(c.path).path(QUrl::FullyEncoded), { 200, "image/png", png });
        EXPECT_EQ(download(server.url(c.path).toString()), savedMessage(c.saved)) << c.path;
        QFile file(desktop.screenshots().filePath(c.saved));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.saved;
        EXPECT_EQ(file.readAll(), png);
    }
    const QString longName = QString(300, 'a') + ".png";
    server.setRoute("/" + longName, { 200, "image/png", png });
    // A 300-character stem is cut to 120 characters before ".png" is added.
    EXPECT_EQ(download(server.url("/" + longName).toString()), savedMessage(QString(120, 'a') + ".png"));
    // Nothing but the screenshots themselves is left in the folder.
    EXPECT_EQ(desktop.screenshots().entryList(QDir::Files | QDir::Hidden).size(), 10);
}

TEST_F(Downloader, NeverOverwritesAnEarlierScreenshot)
{
    server.setRoute("/shot.png", { 200, "image/png", png });
    EXPECT_EQ(download(server.url("/shot.png").toString()), savedMessage("shot.png"));
    // A repeated name gets the next free number instead of replacing the earlier file.
    EXPECT_EQ(download(server.url("/shot.png").toString()), savedMessage("shot (1).png"));
    EXPECT_EQ(download(server.url("/shot.png").toString()), savedMessage("shot (2).png"));
}

TEST_F(Downloader, RefusesWhatIsNotASmallTimelyImageOverHttp)
{
    QByteArray big(4 * kCapBytes, 'x');
    server.setRoute("/declared.png", { 200, "image/png", big });
    server.setRoute("/undeclared.png", { 200, "image/png", big, false, true });
    server.setRoute("/stalled.png", { 200, "image/png", png, true });
    server.setRoute("/text.png", { 200, "image/png", "hello, not an image" });
    server.setRoute("/error.png", { 500, "image/png", png });
    const QString refused[] = {
        server.url("/declared.png").toString(),
        server.url("/undeclared.png").toString(),
        server.url("/stalled.png").toString(),
        server.url("/text.png").toString(),
        server.url("/error.png").toString(),
        server.url("/missing.png").toString(),
        "ftp://127.0.0.1/shot.png",
        "file:///etc/hostname",
        "/tmp/shot.png",
        "",
    };
    for (const QString& url : refused) {
        EXPECT_EQ(download(url), kFailed) << url.toStdString();
    }
    // Only the six loopback URLs reach the server; the ftp, file, bare-path and empty entries are
    // refused without a request.
    EXPECT_EQ(server.requestCount(), 6);
    EXPECT_TRUE(desktop.screenshots().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
