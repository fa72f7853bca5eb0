// A screenshot whose server sends it compressed: the downloader asks for the bytes as they are and gives up a
// compressed answer as it gives up one past its limit, never inflating it.
#include "DesktopSandbox.h"
#include "support/CaseLabel.h"
#include "support/CompressedAnswer.h"
#include "support/DownloaderThread.h"
#include "support/LoopbackHttpServer.h"

#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;
constexpr qint64 kCapBytes = 64 * 1024;
constexpr int kTimeLimitMs = 5000;

class EncodedScreenshot : public ::testing::TestWithParam<CompressedAnswer>
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    DesktopSandbox desktop;
    LoopbackHttpServer server;
    DownloaderThread downloads { kTimeLimitMs, kCapBytes };
};

TEST_P(EncodedScreenshot, FailsAsAnOversizedOneAndSavesNothing)
{
    server.setRoute("/shot.png", GetParam().route("image/png", screenshotPng(), kCapBytes));

    EXPECT_EQ(downloads.download(server.url("/shot.png").toString(), kWaitMs), QStringList { "Screenshot Failed" });
    EXPECT_EQ(server.requests().value(0).headers.value("accept-encoding"), "identity");
    EXPECT_TRUE(desktop.screenshots().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedScreenshot, ::testing::ValuesIn(CompressedAnswer::ways()), CaseLabel());

} // namespace
