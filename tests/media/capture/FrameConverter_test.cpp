/*
 * Checks FrameConverter, which turns a decoded AVFrame of any pixel format into tightly packed
 * RGBA rows at a requested size. Each test builds a picture in memory, writes it into a padded
 * AVFrame with swscale, converts it and compares the output bytes with the source. The suites
 * cover the size rule of targetSize, many pixel formats on both the automatic and the scaler path,
 * which formats take the fast path, a 4K to full HD downscale, and empty frames.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "media/capture/FrameConverter.h"

namespace {

struct SizeCase
{
    int width;
    int height;
    bool extended;
    int expectedWidth;
    int expectedHeight;
};

class ScaleRule : public ::testing::TestWithParam<SizeCase>
{
};

// Main displays larger than full HD in either direction are scaled to 1080 rows, keeping their
// ratio. 2880×1800 gives 2880·1080/1800 = 1728 wide, and so does 1920×1200, although its width is
// exactly 1920. For 3024×1964 the exact ratio gives about 1660.7, and the expected width is 1664.
// Sizes at or below full HD, such as 1366×768, keep their size, and so does every extended screen.
TEST_P(ScaleRule, MainDisplaysAboveFullHdShrinkExtendedKeepsItsSize)
{
    const SizeCase c = GetParam();
    int width = 0;
    int height = 0;
    FrameConverter::targetSize(c.width, c.height, c.extended, &width, &height);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(WorkedSizes, ScaleRule,
    ::testing::Values(SizeCase { 2880, 1800, false, 1728, 1080 }, SizeCase { 3024, 1964, false, 1664, 1080 },
        SizeCase { 1920, 1200, false, 1728, 1080 }, SizeCase { 3840, 2160, false, 1920, 1080 },
        SizeCase { 1920, 1080, false, 1920, 1080 }, SizeCase { 1366, 768, false, 1366, 768 },
        SizeCase { 2560, 1440, true, 2560, 1440 }, SizeCase { 3840, 2160, true, 3840, 2160 },
        SizeCase { 1, 1, false, 1, 1 }));

// A picture whose colour changes from block to block of 2 × 2 pixels, with alpha of its own.
std::vector<uint8_t> picture(int width, int height)
{
    // Colours depend only on x / 2 and y / 2, so they are constant over each 2 × 2 block that
    // starts at even coordinates; formats that share chroma over such blocks, such as YUV420P,
    // stay close to the source.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x / 2 * 7 + y / 2 * 3);
            p[1] = static_cast<uint8_t>(x / 2 * 5 ^ y / 2 * 11);
            p[2] = static_cast<uint8_t>(200 - x / 2 - y / 2);
            // Alpha runs from 100 to 199 and is never 255, so a format that drops alpha and fills
            // 255 can be told apart from one that keeps it.
            p[3] = static_cast<uint8_t>(100 + (x / 2 + y / 2) % 100);
        }
    }
    return rgba;
}

// The picture in the given format, with strides padded beyond the row length as decoders give them.
AVFrame* frameOf(const std::vector<uint8_t>& rgba, int width, int height, AVPixelFormat format)
{
    // The caller owns the returned frame and frees it with av_frame_free; nullptr means no buffer
    // could be allocated.
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = format;
    // Alignment 64 rounds each linesize up, so a 33-pixel BGR0 row of 132 bytes sits in a longer
    // stride and the converter must skip that padding.
    if (av_frame_get_buffer(frame, 64) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    SwsContext* sws
        = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, format, SWS_POINT, nullptr, nullptr, nullptr);
    const uint8_t* source[4] = { rgba.data(), nullptr, nullptr, nullptr };
    const int sourceStride[4] = { width * 4, 0, 0, 0 };
    sws_scale(sws, source, sourceStride, 0, height, frame->data, frame->linesize);
    sws_freeContext(sws);
    return frame;
}

// One source format and picture size, with the largest channel error allowed and whether alpha
// survives; when it does not, every alpha byte must be 255.
struct FormatCase
{
    AVPixelFormat format;
    int width;
    int height;
    int tolerance; // per channel; 0 for formats that hold 8-bit RGB exactly
    bool keepsAlpha;
};

class ConvertsAnyFormat : public ::testing::TestWithParam<std::tuple<FormatCase, FrameConverter::Path>>
{
};

// Every pixel's colour channels must lie within the case's tolerance of the source, and its alpha
// must match exactly. frameBytes must equal width × height × 4, so no row padding may reach the
// output.
TEST_P(ConvertsAnyFormat, ToPackedRgbaRowsWithoutPadding)
{
    const FormatCase c = std::get<0>(GetParam());
    const auto rgba = picture(c.width, c.height);
    AVFrame* frame = frameOf(rgba, c.width, c.height, c.format);
    ASSERT_NE(frame, nullptr);
    ASSERT_GT(frame->linesize[0], 0);

    FrameConverter converter(std::get<1>(GetParam()));
    const uint8_t* out = converter.convert(frame, c.width, c.height);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(converter.frameBytes(), static_cast<size_t>(c.width) * c.height * 4);
    int worst = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        for (int channel = 0; channel < 3; ++channel) {
            worst = std::max(worst, std::abs(int(out[i + channel]) - int(rgba[i + channel])));
        }
        ASSERT_EQ(out[i + 3], c.keepsAlpha ? rgba[i + 3] : 255) << "pixel " << i / 4;
    }
    EXPECT_LE(worst, c.tolerance) << av_get_pix_fmt_name(c.format);
    av_frame_free(&frame);
}

// Odd widths such as 33, 31, 17 and 99 give row lengths that do not fill the padded stride. RGB565
// keeps only 5 or 6 bits per channel, hence tolerance 8, and YUV420P adds a colour-space round
// trip and shared chroma, hence 40. Each case runs on both paths.
INSTANTIATE_TEST_SUITE_P(Formats, ConvertsAnyFormat,
    ::testing::Combine(
        ::testing::Values(FormatCase { AV_PIX_FMT_BGR0, 1366, 768, 0, false },
            FormatCase { AV_PIX_FMT_BGR0, 33, 7, 0, false }, FormatCase { AV_PIX_FMT_BGRA, 64, 48, 0, true },
            FormatCase { AV_PIX_FMT_RGB0, 31, 9, 0, false }, FormatCase { AV_PIX_FMT_RGBA, 17, 5, 0, true },
            FormatCase { AV_PIX_FMT_0RGB, 40, 30, 0, false }, FormatCase { AV_PIX_FMT_ABGR, 41, 31, 0, true },
            FormatCase { AV_PIX_FMT_RGB24, 99, 51, 0, false }, FormatCase { AV_PIX_FMT_RGB565LE, 64, 36, 8, false },
            FormatCase { AV_PIX_FMT_YUV420P, 320, 180, 40, false }),
        ::testing::Values(FrameConverter::Path::Auto, FrameConverter::Path::Scaler)),
    [](const auto& info) {
        // Builds names such as bgr0_33x7_auto, using only letters, digits and underscores as test
        // names require.
        const FormatCase& c = std::get<0>(info.param);
        return std::string(av_get_pix_fmt_name(c.format)) + "_" + std::to_string(c.width) + "x"
            + std::to_string(c.height) + (std::get<1>(info.param) == FrameConverter::Path::Auto ? "_auto" : "_scaler");
    });

// One converter serves all four formats, so lastUsedFastPath must follow each call and not just
// the first.
TEST(FrameConverter, TakesTheFastPathOnlyForPackedFourByteFormats)
{
    const auto rgba = picture(64, 32);
    FrameConverter converter;
    for (const auto& [format, fast] : { std::pair { AV_PIX_FMT_BGR0, true }, std::pair { AV_PIX_FMT_RGBA, true },
             std::pair { AV_PIX_FMT_RGB24, false }, std::pair { AV_PIX_FMT_YUV420P, false } }) {
        AVFrame* frame = frameOf(rgba, 64, 32, format);
        ASSERT_NE(converter.convert(frame, 64, 32), nullptr);
        EXPECT_EQ(converter.lastUsedFastPath(), fast) << av_get_pix_fmt_name(format);
        av_frame_free(&frame);
    }
}

// Slow gradients: any bilinear filter lands close to the source value.
std::vector<uint8_t> gradient(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Dividing by width − 1 and height − 1 makes the ramps reach 255 at the last column
            // and row, so sizes must exceed 1. At 3840 wide, neighbouring pixels differ by about
            // 255/3839 in red, so averaging a few of them barely moves the value.
            p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            p[2] = static_cast<uint8_t>((x + y) * 255 / (width + height - 2));
            // Alpha 0 in the unused byte of BGR0 checks that the converter writes 255 rather than
            // copying that byte.
            p[3] = 0;
        }
    }
    return rgba;
}

TEST(FrameConverter, ScalesA4kFrameToFullHdOnBothPaths)
{
    const auto rgba = gradient(3840, 2160);
    AVFrame* frame = frameOf(rgba, 3840, 2160, AV_PIX_FMT_BGR0);
    ASSERT_NE(frame, nullptr);
    for (auto path : { FrameConverter::Path::Auto, FrameConverter::Path::Scaler }) {
        FrameConverter converter(path);
        const uint8_t* out = converter.convert(frame, 1920, 1080);
        ASSERT_NE(out, nullptr);
        int worst = 0;
        // Samples every seventh row and fifth column and leaves out the outer row and column,
        // where filters treat edges differently. Output pixel (x, y) is compared with source pixel
        // (2x, 2y); for example, (6, 8) is compared with (12, 16).
        for (int y = 1; y < 1079; y += 7) {
            for (int x = 1; x < 1919; x += 5) {
                const uint8_t* got = out + (static_cast<size_t>(y) * 1920 + x) * 4;
                const uint8_t* want = &rgba[(static_cast<size_t>(y * 2) * 3840 + x * 2) * 4];
                for (int channel = 0; channel < 3; ++channel) {
                    worst = std::max(worst, std::abs(int(got[channel]) - int(want[channel])));
                }
                ASSERT_EQ(got[3], 255);
            }
        }
        EXPECT_LE(worst, 6) << (path == FrameConverter::Path::Auto ? "libyuv" : "scaler");
    }
    av_frame_free(&frame);
}

// A frame with no buffer and no size, and a null frame, must each give nullptr.
TEST(FrameConverter, RefusesEmptyFrames)
{
    FrameConverter converter;
    AVFrame* frame = av_frame_alloc();
    EXPECT_EQ(converter.convert(frame, 16, 16), nullptr);
    EXPECT_EQ(converter.convert(nullptr, 16, 16), nullptr);
    av_frame_free(&frame);
}

} // namespace
