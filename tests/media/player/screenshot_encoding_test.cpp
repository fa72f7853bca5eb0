// A screenshot whose server sends it compressed: the downloader asks for the bytes as they are and gives up a
// compressed answer as it gives up one past its limit, never inflating it.
#include "DesktopSandbox.h"
#include "media/player/FileDownloader.h"
#include "support/CaseLabel.h"
#include "support/LoopbackHttpServer.h"

#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;
constexpr qint64 kCapBytes = 64 * 1024;
constexpr int kTimeLimitMs = 5000;

struct EncodedCase
{
    std::string label;
    QByteArray coding;
    bool chunked;
    // The inflated body: the picture itself, or far more than the limit.
    bool bomb;
};

void PrintTo(const EncodedCase& c, std::ostream* out)
{
    *out << c.label;
}

class EncodedScreenshot : public ::testing::TestWithParam<EncodedCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        downloader->setLimits(kTimeLimitMs, kCapBytes);
        downloader->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, downloader, &QObject::deleteLater);
        thread.start();
    }
    void TearDown() override
    {
        thread.quit();
        thread.wait();
    }

    DesktopSandbox desktop;
    LoopbackHttpServer server;
    QThread thread;
    FileDownloader* downloader = new FileDownloader;
};

TEST_P(EncodedScreenshot, FailsAsAnOversizedOneAndSavesNothing)
{
    const EncodedCase& c = GetParam();
    LoopbackHttpServer::Route route { 200, "image/png",
        c.bomb ? QByteArray(int(64 * kCapBytes), '\0') : screenshotPng() };
    route.contentEncoding = c.coding;
    route.chunked = c.chunked;
    server.setRoute("/shot.png", route);

    // The answer is queued to this thread, which also runs the loopback server while it waits.
    QObject receiver;
    QStringList answers;
    QObject::connect(downloader, &FileDownloader::downloadFinished, &receiver,
        [&answers](const QString& message) { answers.append(message); });
    const QString url = server.url("/shot.png").toString();
    QMetaObject::invokeMethod(
        downloader, [this, url] { downloader->downloadFile(url); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, kWaitMs));
    EXPECT_EQ(answers, QStringList { "Screenshot Failed" });
    EXPECT_EQ(server.requests().value(0).headers.value("accept-encoding"), "identity");
    EXPECT_TRUE(desktop.screenshots().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedScreenshot,
    ::testing::Values(EncodedCase { "GzipPicture", "gzip", false, false },
        EncodedCase { "DeflatePictureChunked", "deflate", true, false },
        EncodedCase { "GzipBomb", "gzip", false, true }, EncodedCase { "DeflateBombChunked", "deflate", true, true }),
    CaseLabel());

} // namespace
