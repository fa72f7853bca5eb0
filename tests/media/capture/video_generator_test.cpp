/*
 * Checks the generator's C-style lifecycle. Init derives I420 plane sizes, strides and pointers
 * from the settings. Update paints one frame and advances the frame counter and the band position.
 * Clear releases the buffer and zeroes the fields. The tests cover odd and tiny sizes painted
 * within the planes, pixel values of the bars and the box, the five-second band cycle, the
 * timecode text and where its first glyph is drawn, the negative code each bad call returns, and
 * the bip delivered through the audio callback, whose collected blocks are read only after clear.
 */
#include "media/capture/video_generator.h"
#include "support/CaptureFakes.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct FrameSize
{
    uint32_t width;
    uint32_t height;
};

// Lets gtest print the parameter as WxH in failure messages.
void PrintTo(const FrameSize& size, std::ostream* os)
{
    *os << size.width << "x" << size.height;
}

class GeneratorSizes : public ::testing::TestWithParam<FrameSize>
{
};

// Tiny and odd frames used to spill the box, bars and glyphs past the planes; the sanitizer watches here.
TEST_P(GeneratorSizes, PaintsTrueI420ClippedToTheFrame)
{
    const FrameSize size = GetParam();
    video_generator_settings settings;
    settings.width = size.width;
    settings.height = size.height;
    settings.fps = 30;
    video_generator g;
    ASSERT_EQ(video_generator_init(&settings, &g), 0);
    // Chroma sizes round up so an odd last column or row still has a chroma sample: width 7 gives
    // cw 4, and 1x1 gives 1x1.
    const uint32_t cw = (size.width + 1) / 2;
    const uint32_t ch = (size.height + 1) / 2;
    EXPECT_EQ(g.ybytes, size.width * size.height);
    EXPECT_EQ(g.ubytes, cw * ch);
    EXPECT_EQ(g.vbytes, cw * ch);
    EXPECT_EQ(g.nbytes, g.ybytes + g.ubytes + g.vbytes);
    // The three planes sit back to back in one buffer: for 6x5, ybytes is 30, each chroma plane is
    // 3x3 = 9, and nbytes is 48.
    EXPECT_EQ(g.u, g.y + g.ybytes);
    EXPECT_EQ(g.v, g.u + g.ubytes);
    EXPECT_EQ(g.strides[0], size.width);
    EXPECT_EQ(g.strides[1], cw);
    EXPECT_EQ(g.strides[2], cw);
    // At 30 fps the band cycle is 150 frames, so 160 updates sweep the whole height and wrap once.
    for (int i = 0; i < 160; ++i) {
        ASSERT_EQ(video_generator_update(&g), 0) << "frame " << i;
    }
    EXPECT_EQ(g.frame, 160u);
    EXPECT_EQ(video_generator_clear(&g), 0);
    EXPECT_EQ(g.y, nullptr);
    EXPECT_EQ(g.width, 0u);
}

// The name generator gives cases labels such as 359x99.
INSTANTIATE_TEST_SUITE_P(Frames, GeneratorSizes,
    ::testing::Values(FrameSize { 1, 1 }, FrameSize { 3, 3 }, FrameSize { 6, 5 }, FrameSize { 7, 2 },
        FrameSize { 359, 99 }, FrameSize { 361, 101 }, FrameSize { 641, 361 }, FrameSize { 1920, 1080 }),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// Indexes by the luma stride, which these tests show equals the width.
uint8_t lumaAt(const video_generator& g, uint32_t x, uint32_t y)
{
    return g.y[y * g.strides[0] + x];
}

TEST(VideoGenerator, PaintsBarsAndABlackCentreBoxWithoutSound)
{
    video_generator_settings settings;
    settings.width = 700;
    settings.height = 400;
    settings.fps = 25;
    video_generator g;
    ASSERT_EQ(video_generator_init(&settings, &g), 0);
    // No audio_callback was set, so no audio thread is started.
    EXPECT_EQ(g.audio_thread, nullptr);
    // Frame 40 puts the band below the box: bars above, box in the middle.
    for (int i = 0; i <= 40; ++i) {
        ASSERT_EQ(video_generator_update(&g), 0);
    }
    EXPECT_EQ(lumaAt(g, 50, 10), 235); // white bar
    EXPECT_EQ(lumaAt(g, 650, 10), 41); // blue bar
    EXPECT_EQ(lumaAt(g, 520, 240), 16); // black box, right of and below the text
    const uint32_t cw = g.strides[1];
    // Chroma (25,5) covers luma (50,10) on the white bar and holds 128; chroma (325,5) covers luma
    // (650,10) on the blue bar.
    EXPECT_EQ(g.u[5 * cw + 25], 128);
    EXPECT_EQ(g.u[5 * cw + 325], 240); // blue bar's chroma
    video_generator_clear(&g);
}

TEST(VideoGenerator, BandReturnsToTheTopAfterFiveSecondsOfFrames)
{
    for (uint32_t fps : { 30u, 25u }) {
        video_generator_settings settings;
        settings.width = 64;
        settings.height = 64;
        settings.fps = fps;
        video_generator g;
        ASSERT_EQ(video_generator_init(&settings, &g), 0);
        // At 30 fps, step is 1/150, so perc reaches 1 after 150 updates.
        EXPECT_DOUBLE_EQ(g.step, 1.0 / (5.0 * fps));
        // perc stays above zero for 5*fps-1 updates and must be exactly 0.0 after the next one.
        for (uint32_t i = 0; i < 5 * fps - 1; ++i) {
            video_generator_update(&g);
            ASSERT_GT(g.perc, 0.0) << "frame " << i;
        }
        video_generator_update(&g);
        EXPECT_EQ(g.perc, 0.0) << fps;
        video_generator_clear(&g);
    }
}

TEST(VideoGenerator, TimeCodeCountsDaysHoursMinutesSeconds)
{
    video_generator_settings settings;
    settings.width = 400;
    settings.height = 120;
    settings.fps = 30;
    video_generator g;
    ASSERT_EQ(video_generator_init(&settings, &g), 0);
    char text[16];
    video_generator_timecode(&g, text, sizeof text);
    EXPECT_STREQ(text, "000:00:00:00");
    // 90061 s is 86400 + 3600 + 60 + 1, one each of day, hour, minute and second, times 30 frames.
    g.frame = 90061ULL * 30;
    video_generator_timecode(&g, text, sizeof text);
    EXPECT_STREQ(text, "001:01:01:01");
    // The first glyph lands at the box corner plus the inset and the glyph's own offsets.
    ASSERT_EQ(video_generator_update(&g), 0);
    const uint8_t* atlas = video_generator_font_pixels();
    // Used below: indices 1 and 2 locate the glyph in the atlas, 3 and 4 give its columns and
    // rows, and 6 shifts it down from the text's top.
    const int glyph0[8] = { '0', 109, 0, 25, 39, 3, 12, 31 };
    // For 400x120, left is 40 and top is 60 - 50 + 20 + 12 = 42; rows 42 to 80 all fit in the
    // 120-row frame.
    const int left = 400 / 2 - 180 + 20;
    const int top = 120 / 2 - 50 + 20 + glyph0[6];
    int lit = 0;
    for (int row = 0; row < glyph0[4] && top + row < 120; ++row) {
        for (int col = 0; col < glyph0[3]; ++col) {
            const uint8_t want = atlas[(glyph0[2] + row) * g.font_w + glyph0[1] + col];
            ASSERT_EQ(lumaAt(g, left + col, top + row), want) << row << "," << col;
            lit += want != 0;
        }
    }
    // Requires real ink, so a comparison of two blank areas cannot pass.
    EXPECT_GT(lit, 50);
    video_generator_clear(&g);
}

TEST(VideoGenerator, RefusesBadSettingsWithItsCodes)
{
    video_generator g;
    video_generator_settings settings;
    // The checks go in order: null generator -1, null settings -2, then zero width -3, zero height
    // -4 and zero fps -5.
    EXPECT_EQ(video_generator_init(&settings, nullptr), -1);
    EXPECT_EQ(video_generator_init(nullptr, &g), -2);
    EXPECT_EQ(video_generator_init(&settings, &g), -3);
    settings.width = 8;
    EXPECT_EQ(video_generator_init(&settings, &g), -4);
    settings.height = 8;
    EXPECT_EQ(video_generator_init(&settings, &g), -5);
    settings.fps = 30;
    settings.audio_callback = [](const uint8_t*, uint32_t, uint32_t, void*) {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(video_generator_init(&settings, &g), -6);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(), "Error: audio_callback set but no bip_frequency set. Use e.g. 500.");
    settings.bip_frequency = 500;
    // With the bip set and the other audio fields still at their defaults, init returns -7.
    EXPECT_EQ(video_generator_init(&settings, &g), -7);
    EXPECT_EQ(video_generator_update(nullptr), -1);
    video_generator empty;
    // A generator that never went through init is refused by both update and clear with -2.
    EXPECT_EQ(video_generator_update(&empty), -2);
    EXPECT_EQ(video_generator_clear(&empty), -2);
    EXPECT_EQ(video_generator_clear(nullptr), -1);
}

// Collects the sound blocks the generator plays.
struct SoundSink
{
    // Copies each block and adds its frame count under the lock, since the test thread reads the
    // sink too.
    static void onSound(const uint8_t* bytes, uint32_t nbytes, uint32_t nframes, void* user)
    {
        auto* sink = static_cast<SoundSink*>(user);
        std::lock_guard<std::mutex> guard(sink->lock);
        sink->blocks.emplace_back(bytes, bytes + nbytes);
        sink->frames += nframes;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return blocks.size();
    }

    std::mutex lock;
    std::vector<std::vector<uint8_t>> blocks;
    uint64_t frames = 0;
};

TEST(VideoGenerator, PlaysTheBipAtOneSecondAndTurnsTheBoxBlue)
{
    SoundSink sink;
    video_generator_settings settings;
    settings.width = 640;
    settings.height = 360;
    settings.fps = 30;
    settings.bip_frequency = 500;
    settings.bop_frequency = 1500;
    settings.audio_callback = &SoundSink::onSound;
    settings.audio_user = &sink;
    video_generator g;
    ASSERT_EQ(video_generator_init(&settings, &g), 0);
    ASSERT_NE(g.audio_thread, nullptr);
    // 705600 bytes is 4 s of 44100 Hz, two channels of two bytes: 44100 * 4 * 4.
    EXPECT_EQ(g.audio_nbytes, 705600u);
    // Block 43 is the first that starts inside the bip (176400 bytes in).
    const bool blue = capturetest::waitUntil([&] {
        video_generator_update(&g);
        // Chroma (160,90) covers luma (320,180), the centre of the box; 240 is the chroma value
        // measured on the blue bar.
        return g.u[(180 / 2) * g.strides[1] + 320 / 2] == 240;
    });
    EXPECT_TRUE(blue);
    ASSERT_EQ(video_generator_clear(&g), 0);

    std::lock_guard<std::mutex> guard(sink.lock);
    ASSERT_GE(sink.blocks.size(), 44u);
    // Each block is 1024 stereo 16-bit frames, 4096 bytes.
    EXPECT_EQ(sink.frames, sink.blocks.size() * 1024);
    for (size_t i = 0; i < 43; ++i) {
        ASSERT_EQ(sink.blocks[i].size(), 4096u);
        EXPECT_TRUE(std::all_of(sink.blocks[i].begin(), sink.blocks[i].end(), [](uint8_t b) { return b == 0; }))
            << "block " << i;
    }
    // Copies into int16_t storage rather than reinterpreting the byte buffer in place.
    std::vector<int16_t> bip(sink.blocks[43].size() / 2);
    std::memcpy(bip.data(), sink.blocks[43].data(), sink.blocks[43].size());
    std::vector<int16_t> left;
    // Samples interleave left and right; both channels match, so only the left one is analysed.
    for (size_t i = 0; i < bip.size(); i += 2) {
        EXPECT_EQ(bip[i], bip[i + 1]);
        left.push_back(bip[i]);
    }
    // The block holds 1024 frames from 1.0 s on: the bip's first 1024 samples at 500 Hz.
    EXPECT_EQ(capturetest::dominantFrequency(left, 44100), 500);
}

} // namespace
