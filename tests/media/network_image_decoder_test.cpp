// What the picture rule counts for a JPEG before decoding it: the pixels and, when it comes in several scans,
// the coefficient buffer the decoder keeps beside them (64 two-byte coefficients an 8 x 8 block, each
// component's blocks padded to its sampling).
#include "media/NetworkImageDecoder.h"
#include "support/CaseLabel.h"
#include "support/PictureBytes.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {
QByteArray libraryJpeg(bool progressive)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

struct HeaderCase
{
    std::string label;
    QByteArray (*bytes)();
    qint64 decodedBytes;
};

void PrintTo(const HeaderCase& row, std::ostream* os)
{
    *os << row.label;
}

class JpegHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(JpegHeader, CountsWhatTheDecodeHolds)
{
    const NetworkImageDecoder::Header header = NetworkImageDecoder::readHeader(GetParam().bytes());
    ASSERT_TRUE(header.ok()) << header.error.toStdString();
    EXPECT_EQ(header.decodedBytes, GetParam().decodedBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegHeader,
    ::testing::Values(
        // One interleaved scan: only the pixels.
        HeaderCase { "Sequential", [] { return libraryJpeg(false); }, 40 * 30 * 4 },
        // 4:2:0: luma 5 x 4 blocks padded to 6 x 4, each chroma 3 x 2.
        HeaderCase { "Progressive420", [] { return libraryJpeg(true); }, 40 * 30 * 4 + (6 * 4 + 2 * 3 * 2) * 128 },
        HeaderCase {
            "ProgressiveGrey", [] { return PictureBytes::progressiveJpeg(100, 50, 2); }, 100 * 50 * 4 + 13 * 7 * 128 },
        HeaderCase { "Progressive444", [] { return PictureBytes::progressiveJpeg(100, 50, 2, 3); },
            100 * 50 * 4 + 3 * 13 * 7 * 128 }),
    CaseLabel());
} // namespace
