// The progress animation made at build time: a looping 24 x 24 spinner of 12 frames on a transparent ground.
#include "media/MediaResources.h"

#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Clockwise from twelve o'clock, in degrees, of the strongest blue: the spinner's leading spoke.
double leadingAngle(const QImage& image)
{
    QPoint lead;
    int leastRed = 256;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && qRed(pixel) < leastRed) {
                leastRed = qRed(pixel);
                lead = QPoint(x, y);
            }
        }
    }
    const double degrees = qRadiansToDegrees(std::atan2(lead.x() + 0.5 - 12, 12 - (lead.y() + 0.5)));
    return degrees < 0 ? degrees + 360 : degrees;
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        }
    }
    return count;
}

TEST(ProgressAnimation, LoopsForEverOverTwelveTurningFramesOnATransparentGround)
{
    MediaResources::ensureLoaded();
    QMovie movie(":/res/ic_Progress.gif");
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), 12);

    // The frames as a player composes them, one after the other.
    QImageReader reader(":/res/ic_Progress.gif");
    EXPECT_EQ(reader.loopCount(), -1) << "0 would play once and stop";
    QList<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        frames << frame.convertToFormat(QImage::Format_ARGB32);
    }
    ASSERT_EQ(frames.size(), 12) << reader.errorString().toStdString();
    const int firstOpaque = opaquePixels(frames[0]);
    ASSERT_GT(firstOpaque, 20);
    for (int i = 0; i < frames.size(); ++i) {
        const QImage& frame = frames[i];
        ASSERT_EQ(frame.size(), QSize(24, 24)) << i;
        // Corners and centre are outside the spokes, so the ground shows through.
        for (const QPoint& p : { QPoint(0, 0), QPoint(23, 0), QPoint(0, 23), QPoint(23, 23), QPoint(12, 12) }) {
            EXPECT_EQ(qAlpha(frame.pixel(p)), 0) << "frame " << i << " at " << p.x() << "," << p.y();
        }
        // Every frame shows the whole spinner, no more: an earlier frame left behind would add pixels.
        EXPECT_NEAR(opaquePixels(frame), firstOpaque, firstOpaque / 10) << i;
        // Each frame turns the spinner a twelfth further; leaving the first frame for the last closes the loop.
        const double angle = leadingAngle(frame);
        EXPECT_LT(std::abs(std::remainder(angle - 30.0 * i, 360.0)), 15.0) << "frame " << i << " leads at " << angle;
    }
}

} // namespace
