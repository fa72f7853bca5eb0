// Received sound from the hub road (injected buffers, media sink, listener, player) to the null sink.
#include "ToneSource.h"
#include "cast/mediasink/SinkWatcher.h"
#include "cast/mediasink/StreamInjector.h"
#include "media/sound/AudioPlayer.h"
#include "media/sound/audioStreamListener.h"
#include "support/MonitorRecorder.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Time limit in milliseconds for the sound server to start and for each wait on the queue or
// worker; playThroughHub also adds it to the tone length as the recording wait limit.
constexpr int kWaitMs = 10000;
// Threshold passed with kToneHz to every MonitorRecorder check, so "audible" means the same thing
// in firstLoud, audibleFraction and longestGapMs.
constexpr double kLoud = 3000;
constexpr double kToneHz = 1000.0;

// Copies each byte into a char vector, the form StreamInjector::audio takes for its payload.
std::vector<char> asChars(const std::vector<unsigned char>& bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

// Builds a frame of `bytes` zero bytes whose length field matches the buffer, so intake tests vary
// only channel count, rate and size.
AudioFrameInfo frameOf(int channels, int rate, size_t bytes)
{
    AudioFrameInfo frame;
    frame.channel = channels;
    frame.sampleRate = rate;
    frame.data.assign(bytes, 0);
    frame.length = int(bytes);
    return frame;
}

class ReceivedSound : public ::testing::Test
{
protected:
    // Delivers a create message for sink "snd" through the hub, then takes that sink from the
    // watcher and attaches the listener before recording starts, so no injected sound is missed.
    void SetUp() override
    {
        auto watcher = SinkWatcher::instance();
        TestHub::deliver(R"({"address":"mediasink","action":"create","data":{"sinkId":"snd","deviceId":"tv1"}})");
        sink = watcher->sink("snd");
        ASSERT_TRUE(sink);
        sink->addAudioStreamListener(listener);
        ASSERT_TRUE(recorder.start(kWaitMs)) << "no sound server (run under scripts/with-services)";
    }
    void TearDown() override
    {
        // Stops the listener before detaching it; sink is null when an assertion in SetUp ended it
        // early.
        listener->stopListening();
        if (sink) {
            sink->removeAudioStreamListener(listener);
        }
    }

    // Plays `ms` of tone through the hub, paced, and returns where it began in the recording.
    size_t playThroughHub(ToneSource& tone, int ms)
    {
        // The onset search starts at this count, so sound recorded by earlier tests is never taken
        // as this tone.
        const size_t before = recorder.samples().size();
        const std::string header = StreamInjector::audioHeader("snd", tone.channels(), tone.sampleRate());
        std::thread feeder(
            [&] { tone.play(ms, [&](std::vector<unsigned char> b) { StreamInjector::audio(header, asChars(b)); }); });
        // Waits for ms plus 1.5 s of recording at kRate beyond `before`: for 2000 ms that is 3.5 s
        // worth of samples, allowed up to 2000 + kWaitMs.
        recorder.waitForSamples(before + size_t(MonitorRecorder::kRate) * (ms + 1500) / 1000, ms + kWaitMs);
        // The feeder paces the tone over `ms`, so it has normally finished by the time the
        // recording wait returns.
        feeder.join();
        // Searches from `before`; expectAudible treats SIZE_MAX as no loud tone found.
        return MonitorRecorder::firstLoud(recorder.samples(), before, kToneHz, kLoud);
    }

    void expectAudible(size_t onset, int ms)
    {
        ASSERT_NE(onset, SIZE_MAX) << "nothing audible reached the sink";
        // Converts the tone length to recorder samples, e.g. 1000 ms is exactly kRate samples.
        const size_t span = size_t(MonitorRecorder::kRate) * ms / 1000;
        // At least 90 % of the span after the onset must carry the tone, and no silence inside it
        // may last over 60 ms.
        EXPECT_GE(MonitorRecorder::audibleFraction(recorder.samples(), onset, span, kToneHz, kLoud), 0.9);
        EXPECT_LE(MonitorRecorder::longestGapMs(recorder.samples(), onset, span, kToneHz, kLoud), 60);
    }

    std::shared_ptr<MediaSink_PC> sink;
    std::shared_ptr<audioStreamListener> listener = std::make_shared<audioStreamListener>();
    MonitorRecorder recorder;
};

TEST_F(ReceivedSound, PacedToneIsPlayedAudiblyWithoutLongGaps)
{
    listener->startListening();
    ToneSource tone(48000, 2, kToneHz, 20);
    expectAudible(playThroughHub(tone, 2000), 2000);
    // Paced input must never overflow the listener's bounded queue.
    EXPECT_EQ(listener->droppedFrames(), 0u);
}

TEST_F(ReceivedSound, FormatChangeMidStreamRebuildsTheOutput)
{
    listener->startListening();
    ToneSource stereo(48000, 2, kToneHz, 20);
    expectAudible(playThroughHub(stereo, 1000), 1000);
    ToneSource mono(22050, 1, kToneHz, 20);
    const size_t onset = playThroughHub(mono, 1000);
    // The mono 22050 Hz tone must replace the stereo 48000 Hz output format.
    EXPECT_EQ(listener->player()->currentFormat().channelCount(), 1);
    EXPECT_EQ(listener->player()->currentFormat().sampleRate(), 22050);
    expectAudible(onset, 1000);
}

TEST_F(ReceivedSound, PlaysAgainAfterStopAndStartWithTheSameFormat)
{
    ToneSource tone(48000, 2, kToneHz, 20);
    listener->startListening();
    expectAudible(playThroughHub(tone, 600), 600);
    listener->stopListening();
    // Stopping must take down the player's worker, so the next start builds a fresh one for the
    // same format.
    EXPECT_FALSE(listener->player()->hasWorker());
    listener->startListening();
    expectAudible(playThroughHub(tone, 1000), 1000);
}

TEST_F(ReceivedSound, StartStopCyclesUnderLoadNeitherHangNorCrash)
{
    std::atomic<bool> running { true };
    ToneSource tone(48000, 2, kToneHz, 10);
    const std::string header = StreamInjector::audioHeader("snd", 2, 48000);
    // Injects tone blocks every 2 ms for the whole test, so each start and stop happens while
    // frames keep arriving.
    std::thread feeder([&] {
        while (running.load()) {
            StreamInjector::audio(header, asChars(tone.nextBlock()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int cycle = 0; cycle < 25; ++cycle) {
        listener->startListening();
        // Each start must bring up a worker within kWaitMs, and each stop must remove it at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listener->player()->hasWorker(); }, kWaitMs));
        listener->stopListening();
        EXPECT_FALSE(listener->player()->hasWorker()) << "cycle " << cycle;
    }
    running = false;
    feeder.join();
    EXPECT_FALSE(listener->isRunning());
}

TEST(ReceivedSoundIntake, OnlySaneWholeFramesAreQueuedAndTheBacklogIsBounded)
{
    // Each refused frame differs from an accepted one in one field: channel count 0, 9 or -1, rate
    // 7999 or 192001, or 962 bytes, not a whole number of stereo sample frames.
    audioStreamListener listener; // not started: frames wait in the queue
    const AudioFrameInfo refused[] = {
        frameOf(0, 48000, 960),
        frameOf(9, 48000, 1152),
        frameOf(2, 7999, 960),
        frameOf(2, 192001, 960),
        frameOf(2, 48000, 962),
        frameOf(-1, 48000, 960),
    };
    for (const auto& frame : refused) {
        listener.onMediaAudioStream(nullptr, frame);
    }
    EXPECT_EQ(listener.queuedMs(), 0);

    // Two seconds of 20 ms frames: only the newest half second stays.
    for (int i = 0; i < 100; ++i) {
        // 3840 bytes of 48000 Hz stereo are 960 sample frames, the 20 ms the comment counts.
        listener.onMediaAudioStream(nullptr, frameOf(2, 48000, 3840));
    }
    // Keeping the newest 25 of 100 frames at 20 ms each leaves 500 ms, hence 75 dropped.
    EXPECT_EQ(listener.queuedMs(), audioStreamListener::kMaxQueuedMs);
    EXPECT_EQ(listener.droppedFrames(), 75u);
}

TEST(ReceivedSoundIntake, FrameQueuedBeforeStartIsPlayedAndStopWakesTheIdleThread)
{
    audioStreamListener listener;
    // An empty block is a whole number of sample frames: it builds the output and writes nothing.
    listener.onMediaAudioStream(nullptr, frameOf(1, 22050, 0));
    // 441 × 2 bytes is 441 mono samples, 20 ms at 22050 Hz.
    listener.onMediaAudioStream(nullptr, frameOf(1, 22050, 441 * 2));
    listener.startListening();
    // Both the drained queue and a live worker show the queued frames reached the player after the
    // late start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.queuedMs() == 0 && listener.player()->hasWorker(); }, kWaitMs));
    EXPECT_EQ(listener.player()->currentFormat().channelCount(), 1);
    EXPECT_EQ(listener.player()->currentFormat().sampleRate(), 22050);
    EXPECT_TRUE(listener.isRunning()); // now waiting on the empty queue

    // Stop must wake the thread blocked on the empty queue; otherwise isRunning would stay true.
    listener.stopListening();
    EXPECT_FALSE(listener.isRunning());
    EXPECT_FALSE(listener.player()->hasWorker());
}

} // namespace
