// A receiver's screenshot as it arrives: a "file"/"onSendFile" text through the recording hub to the status
// adaptor, the picture from a loopback web server, and what the user is told and finds on the desktop.
#include "DesktopSandbox.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageShareTestKit.h"
#include "media/NetworkImageDecoder.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "support/CaseLabel.h"
#include "support/FileReportForwarder.h"
#include "support/LoopbackHttpServer.h"
#include "support/PictureBytes.h"
#include "support/TestHub.h"

#include <QImageWriter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
constexpr const char* kSaved = "Screenshot \"shot.png\" successfully saved to desktop";
constexpr const char* kFailed = "Screenshot Failed";
// Text and profile bytes a PNG may hold, and JPEG scans, as the decoder bounds them.
constexpr int kTextBound = int(NetworkImageDecoder::kMaxPngMetadataBytes);
constexpr int kScanBound = NetworkImageDecoder::kMaxJpegScans;

// A JPEG as the image library writes it progressively (ten scans, colour sampled 4:2:0).
QByteArray qtProgressiveJpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(imageshare::quadrants(40, 30));
    return bytes;
}

// A real PNG with one chunk's length field replaced.
QByteArray pngWithLyingLength(quint32 length)
{
    QByteArray bytes = PictureBytes::png(4, 4, { PictureBytes::tEXt(16) });
    // Signature (8) and header chunk (25): the text chunk's length comes next.
    for (int i = 0; i < 4; ++i) {
        bytes[33 + i] = char((length >> (24 - 8 * i)) & 0xff);
    }
    return bytes;
}

struct ScreenshotCase
{
    std::string label;
    QByteArray (*body)();
    const char* message;
};

void PrintTo(const ScreenshotCase& row, std::ostream* os)
{
    *os << row.label;
}

class ReceivedScreenshot : public ::testing::TestWithParam<ScreenshotCase>
{
protected:
    void SetUp() override
    {
        FileReportForwarder::instance().use(&adaptor);
        DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost("127.0.0.1");
        ASSERT_TRUE(server.start());
    }
    void TearDown() override { FileReportForwarder::instance().use(nullptr); }

    DesktopSandbox desktop;
    LoopbackHttpServer server;
    MediaPlayerStatusAdaptor adaptor;
};

// Served as "shot.png" whatever it holds, as a hostile receiver would.
TEST_P(ReceivedScreenshot, IsSavedOnlyWhenItIsARasterPictureOfABoundedSize)
{
    const auto& row = GetParam();
    server.setRoute("/shot.png", { 200, "image/png", row.body() });
    QSignalSpy results(&adaptor, &MediaPlayerStatusAdaptor::emit_onScreenShotResult);
    const std::string url = server.url("/shot.png").toString().toStdString();
    TestHub::deliver(R"({"address":"file","action":"onSendFile","data":{"file":")" + url
        + R"(","ofile":"shot.png","deviceId":"tv1"}})");
    ASSERT_TRUE(imageshare::waitFor([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results.first().at(0).toString().toStdString(), row.message);
    const QStringList saved = desktop.screenshots().entryList(QDir::Files | QDir::Hidden);
    if (row.message == std::string(kSaved)) {
        EXPECT_EQ(saved, QStringList { "shot.png" });
    } else {
        EXPECT_TRUE(saved.isEmpty()) << saved.join(", ").toStdString();
    }
    EXPECT_EQ(server.requestCount(), 1);
}

// The bodies are made when a case runs, with the application object in place.
INSTANTIATE_TEST_SUITE_P(Cases, ReceivedScreenshot,
    ::testing::Values(ScreenshotCase { "Png", [] { return imageshare::png(40, 30, Qt::red); }, kSaved },
        ScreenshotCase {
            "Jpeg", [] { return imageshare::encoded(imageshare::filled(40, 30, Qt::red), "JPEG"); }, kSaved },
        ScreenshotCase { "Gif", [] { return imageshare::gif(); }, kSaved },
        ScreenshotCase {
            "Bmp", [] { return imageshare::encoded(imageshare::filled(40, 30, Qt::red), "BMP"); }, kSaved },
        ScreenshotCase { "LargestSide", [] { return imageshare::monoPng(16384, 2); }, kSaved },
        ScreenshotCase { "SmallSvg", [] { return imageshare::svg(40, 30); }, kFailed },
        ScreenshotCase { "Svg16384", [] { return imageshare::svg(16384, 16384); }, kFailed },
        ScreenshotCase { "PngSideOver16384", [] { return imageshare::monoPng(16385, 1); }, kFailed },
        ScreenshotCase { "PngOver64Mpx", [] { return imageshare::monoPng(8193, 8193); }, kFailed },
        ScreenshotCase { "PngHeaderClaims16384", [] { return imageshare::pngClaiming(16384, 16384); }, kFailed },
        ScreenshotCase { "NotAPicture", [] { return QByteArray("plain words, no picture"); }, kFailed },
        // Text and a colour profile within the bound, compressed or not, before and after the pixels.
        ScreenshotCase { "PngWithTextAndProfile",
            [] {
                return PictureBytes::png(40, 30,
                    { PictureBytes::iCCP(3144), PictureBytes::tEXt(2000), PictureBytes::zTXt(200000) },
                    { PictureBytes::iTXt(200000, true), PictureBytes::iTXt(2000, false) });
            },
            kSaved },
        // A kilobyte or two that the image handler would inflate to megabytes of text.
        ScreenshotCase { "PngCompressedTextOverTheBound",
            [] { return PictureBytes::png(1, 1, { PictureBytes::zTXt(2 * kTextBound) }); }, kFailed },
        ScreenshotCase { "PngCompressedInternationalTextOverTheBound",
            [] { return PictureBytes::png(1, 1, { PictureBytes::iTXt(2 * kTextBound, true) }); }, kFailed },
        ScreenshotCase { "PngProfileOverTheBound",
            [] { return PictureBytes::png(1, 1, { PictureBytes::iCCP(2 * kTextBound) }); }, kFailed },
        ScreenshotCase { "PngTextAfterThePixelsOverTheBound",
            [] { return PictureBytes::png(1, 1, {}, { PictureBytes::zTXt(2 * kTextBound) }); }, kFailed },
        ScreenshotCase { "PngPlainTextOverTheBound",
            [] { return PictureBytes::png(1, 1, { PictureBytes::tEXt(kTextBound + 1) }); }, kFailed },
        ScreenshotCase { "PngManyTextsTogetherOverTheBound",
            [] {
                QList<QByteArray> chunks;
                for (int i = 0; i < 20; ++i) {
                    chunks.append(PictureBytes::zTXt(kTextBound / 16));
                }
                return PictureBytes::png(1, 1, chunks);
            },
            kFailed },
        ScreenshotCase { "PngChunkLengthPastTheEnd", [] { return pngWithLyingLength(0x40000000); }, kFailed },
        ScreenshotCase { "PngChunkLengthOver31Bits", [] { return pngWithLyingLength(0xfffffff0u); }, kFailed },
        ScreenshotCase { "ProgressiveJpeg", [] { return qtProgressiveJpeg(); }, kSaved },
        ScreenshotCase {
            "JpegScansAtTheBound", [] { return PictureBytes::progressiveJpeg(64, 64, kScanBound - 1, 3); }, kSaved },
        // Each scan is a pass over the whole picture, however few bytes it takes.
        ScreenshotCase {
            "JpegScansOverTheBound", [] { return PictureBytes::progressiveJpeg(64, 64, kScanBound, 3); }, kFailed },
        ScreenshotCase { "JpegThousandsOfScans", [] { return PictureBytes::progressiveJpeg(64, 64, 5000); }, kFailed },
        // The decoder passes over stray bytes and fill bytes before a marker; so does the count.
        ScreenshotCase { "JpegScansBehindStrayBytes",
            [] {
                return PictureBytes::progressiveJpeg(64, 64, kScanBound)
                    .replace(QByteArray("\xff\xda"), QByteArray("\x12\x34\xff\xff\xda"));
            },
            kFailed },
        // 32 Mpx fit the pixel bound, but a progressive decode also holds six bytes of coefficients a pixel.
        ScreenshotCase { "ProgressiveJpegCoefficientsOverTheBound",
            [] { return PictureBytes::progressiveJpeg(8192, 4096, 2, 3); }, kFailed }),
    CaseLabel());
} // namespace
