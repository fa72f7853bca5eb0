// The sound output on the test sound server: what is played is recorded back from the null sink's monitor.
#include "ToneSource.h"
#include "media/sound/AudioPlayer.h"
#include "support/LogCapture.h"
#include "support/MonitorRecorder.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWaitMs = 10000;
constexpr double kLoud = 3000;
constexpr double kToneHz = 1000.0;

class AudioPlayerOnSink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recorder.start(kWaitMs)) << "no sound server (run under scripts/with-services)";
    }

    // Plays `ms` of tone through the player from a paced thread and returns where the tone began in the recording.
    size_t playTone(AudioPlayer& player, ToneSource& tone, int ms)
    {
        const size_t before = recorder.samples().size();
        std::thread feeder([&] { tone.play(ms, [&](std::vector<unsigned char> b) { player.slotPlayPcm(b); }); });
        const size_t needed = before + size_t(MonitorRecorder::kRate) * (ms + 1500) / 1000;
        recorder.waitForSamples(needed, ms + kWaitMs);
        feeder.join();
        return MonitorRecorder::firstLoud(recorder.samples(), before, kToneHz, kLoud);
    }

    MonitorRecorder recorder;
};

TEST_F(AudioPlayerOnSink, PacedToneIsAudibleWithoutLongGaps)
{
    AudioPlayer player;
    player.setFormat(2, 48000);
    ToneSource tone(48000, 2, kToneHz, 20);
    const int toneMs = 2000;
    const size_t onset = playTone(player, tone, toneMs);
    ASSERT_NE(onset, SIZE_MAX) << "nothing audible reached the sink";
    const size_t span = size_t(MonitorRecorder::kRate) * toneMs / 1000;
    EXPECT_GE(MonitorRecorder::audibleFraction(recorder.samples(), onset, span, kToneHz, kLoud), 0.9);
    EXPECT_LE(MonitorRecorder::longestGapMs(recorder.samples(), onset, span, kToneHz, kLoud), 60);
}

TEST_F(AudioPlayerOnSink, StopThenNewFormatPlaysAgain)
{
    AudioPlayer player;
    player.setFormat(2, 48000);
    ToneSource stereo(48000, 2, kToneHz, 20);
    ASSERT_NE(playTone(player, stereo, 500), SIZE_MAX);

    player.stop();
    EXPECT_FALSE(player.hasWorker());
    player.setFormat(1, 44100);
    EXPECT_EQ(player.currentFormat().channelCount(), 1);
    EXPECT_EQ(player.currentFormat().sampleRate(), 44100);
    ToneSource mono(44100, 1, kToneHz, 20);
    const size_t onset = playTone(player, mono, 1000);
    ASSERT_NE(onset, SIZE_MAX);
    const size_t span = size_t(MonitorRecorder::kRate) * 1000 / 1000;
    EXPECT_GE(MonitorRecorder::audibleFraction(recorder.samples(), onset, span, kToneHz, kLoud), 0.9);
}

TEST_F(AudioPlayerOnSink, BacklogIsBoundedByDroppingOldestBlocks)
{
    AudioPlayer player;
    player.setFormat(2, 48000);
    ToneSource tone(48000, 2, kToneHz, 20);
    // Ten seconds handed over at once: the output cannot take it all, so the backlog must be capped.
    for (int i = 0; i < 500; ++i) {
        player.slotPlayPcm(tone.nextBlock());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.droppedBlocks() > 0; }, kWaitMs));
    const int bytesPerMs = 48000 * 2 * 2 / 1000;
    EXPECT_LE(player.pendingBytes(), 300 * bytesPerMs + 20 * bytesPerMs);
}

// A feed that falls behind runs the output dry again and again: each underrun is counted, not logged.
TEST_F(AudioPlayerOnSink, UnderrunsAreCountedNotLoggedOneByOne)
{
    AudioPlayer player;
    player.setFormat(2, 48000);
    ToneSource tone(48000, 2, kToneHz, 20);
    LogCapture debug(QtDebugMsg);
    std::atomic<bool> enough { false };
    std::thread feeder([&] {
        // Half speed: 20 ms of sound every 40 ms.
        while (!enough) {
            tone.play(
                200, [&](std::vector<unsigned char> b) { player.slotPlayPcm(b); }, 0.5);
        }
    });
    const bool dry = QTest::qWaitFor([&] { return player.underruns() >= 3; }, kWaitMs);
    enough = true;
    feeder.join();
    ASSERT_TRUE(dry) << player.underruns() << " underruns";
    std::vector<std::string> states;
    for (const std::string& record : debug.take()) {
        if (record.rfind("Audio State:", 0) == 0) {
            states.push_back(record);
        }
    }
    EXPECT_LE(states.size(), 2u) << testing::PrintToString(states);
}

TEST(AudioPlayer, WithoutWorkerNothingIsPlayedAndFilesAreRefused)
{
    AudioPlayer player;
    EXPECT_FALSE(player.hasWorker());
    player.slotPlayPcm({ 1, 2, 3, 4 });
    player.stop();
    const char bytes[4] = {};
    EXPECT_FALSE(player.writePcmFile(bytes, sizeof bytes, "ignored.pcm"));
}

} // namespace
