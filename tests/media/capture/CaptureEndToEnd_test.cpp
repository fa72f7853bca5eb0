// Capture against the real test X server and sound server, handing off to the recording hub as the
// "mediasource" start would.

#include "media/capture/VirtualDisplayFacade.h"
#include "media/capture/audioSource.h"
#include "media/capture/videoSource.h"
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/capture/linux/X11GrabScreenInput.h"
#include "platform/capture/linux/XvfbVirtualDisplay.h"
#include "support/CaptureFakes.h"
#include "support/ScreenAndTone.h"
#include "support/TestHub.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The descriptor the hub should record for one video frame, e.g. (1728, 1080) gives width 1728 and
// height 1080; the format is always 26.
std::string videoDescriptor(int width, int height)
{
    return "{\"address\":\"mediasource\",\"action\":\"stream\",\"data\":{\"type\":\"video\",\"id\":\"screen\","
           "\"width\":"
        + std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"format\":26}}";
}

// Root mean square of the samples; an empty vector gives 0 instead of dividing by zero.
double rms(const std::vector<int16_t>& samples)
{
    double energy = 0;
    for (int16_t s : samples) {
        // Summing in double keeps a long run of squares from overflowing an int.
        energy += double(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(energy / samples.size());
}

class CaptureEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub_ = TestHub::server();
        // By default only the last two media entries are kept; audio tests raise this.
        hub_->setMediaKeepLimit(2);
        hub_->clear();
    }
    // Clears the facade's backend so a display installed by one test cannot reach the next.
    void TearDown() override { VirtualDisplayFacade::instance()->setBackend(nullptr); }

    std::shared_ptr<RecordingHub> hub_;
};

TEST_F(CaptureEndToEnd, MirroringTheMainScreenDeliversTheWindowPixelForPixel)
{
    const QImage picture = knownPicture(640, 360);
    PictureWindow window(picture, 100, 120);
    ASSERT_TRUE(window.show());

    auto source = std::make_shared<videoSource>();
    source->setCaptureScreen(1920, 1080, 0);
    source->start();
    // Redraws on every poll and passes once the latest frame is a full 1920x1080 at 4 bytes per
    // pixel and shows the picture at (100, 120).
    const bool shown = capturetest::waitUntil([&] {
        window.redraw();
        const auto media = hub_->media();
        return !media.empty() && media.back().bytes.size() == 1920u * 1080 * 4
            && regionShows(media.back().bytes, 1920, picture, 100, 120, window.pointer());
    });
    source->stop();
    ASSERT_TRUE(shown);
    // Every kept frame, not only the last, must have the main screen's descriptor and size.
    for (const auto& media : hub_->media()) {
        EXPECT_EQ(media.descriptor, videoDescriptor(1920, 1080));
        EXPECT_EQ(media.bytes.size(), 1920u * 1080 * 4);
    }
}

TEST_F(CaptureEndToEnd, ALargeMainDisplayIsScaledByTheRule)
{
    XvfbVirtualDisplay large(2880, 1800, 762);
    ASSERT_NE(large.create(), 0u);
    CaptureRegion region;
    ASSERT_TRUE(large.region(&region));
    auto source = std::make_shared<videoSource>(videoSource::Inputs {
        std::make_shared<X11GrabScreenInput>(), std::make_shared<X11DisplayGeometry>(region.display) });
    source->start();
    ASSERT_TRUE(hub_->waitForMediaCount(2, capturetest::kWaitMs));
    source->stop();
    const auto media = hub_->media();
    // 2880x1800 scaled to 1080 rows keeps the aspect: 2880 * 1080 / 1800 = 1728.
    EXPECT_EQ(media.back().descriptor, videoDescriptor(1728, 1080));
    EXPECT_EQ(media.back().bytes.size(), 1728u * 1080 * 4);
}

TEST_F(CaptureEndToEnd, TheExtendedScreenIsCreatedCapturedAtItsOwnSizeAndRemovedOnStop)
{
    auto display = std::make_shared<XvfbVirtualDisplay>();
    VirtualDisplayFacade::instance()->setBackend(display);
    auto source = std::make_shared<videoSource>();
    // The virtual display already exists right after this call, before start.
    source->setCaptureScreen(1920, 1080, 100);
    ASSERT_TRUE(display->exists());
    const pid_t server = display->serverPid();
    CaptureRegion region;
    ASSERT_TRUE(display->region(&region));

    source->start();
    ASSERT_TRUE(hub_->waitForMediaCount(2, capturetest::kWaitMs));
    const auto media = hub_->media();
    // The frames come at the virtual display's 2560x1440, not at the 1920x1080 asked for.
    EXPECT_EQ(media.back().descriptor, videoDescriptor(2560, 1440));
    EXPECT_EQ(media.back().bytes.size(), 2560u * 1440 * 4);

    source->stop();
    EXPECT_FALSE(display->exists());
    // Signal 0 only probes the process; a non-zero result means the server is gone.
    EXPECT_NE(kill(server, 0), 0);
}

TEST_F(CaptureEndToEnd, AToneInTheSpeakersArrivesAs16BitMono44100At440Hz)
{
    hub_->setMediaKeepLimit(64);
    auto prompt = std::make_shared<capturetest::FakeSoundGuidePrompt>();
    auto source = std::make_shared<audioSource>(audioSource::Inputs {
        std::make_shared<PulseSoundInput>(), std::make_shared<PulseLoopbackSoundDriver>(), prompt });
    source->initAudioDeviceCheck();
    // An empty prompt means the device check found the null sink's monitor.
    EXPECT_TRUE(prompt->shown.empty()) << "the null sink's monitor was not found among the input devices";

    constexpr int kRate = 44100;
    const QByteArray tone = toneBytes(440, 8);
    source->start();
    QProcess player;
    playIntoTheNullSink(&player);
    ASSERT_TRUE(player.waitForStarted(capturetest::kWaitMs));
    player.write(tone);
    player.closeWriteChannel();

    const bool heard = capturetest::waitUntil([&] {
        std::vector<int16_t> recorded;
        for (const auto& media : hub_->media()) {
            capturetest::appendSamples(&recorded, media.bytes);
        }
        // Judges the last 8192 samples, about 0.19 s at 44100 Hz.
        if (recorded.size() < 8192) {
            return false;
        }
        std::vector<int16_t> last(recorded.end() - 8192, recorded.end());
        // The RMS floor rules out silence before the frequency check.
        return rms(last) > 1000 && capturetest::dominantFrequency(last, kRate) == 440;
    });
    source->stop();
    player.kill();
    player.waitForFinished(capturetest::kWaitMs);
    EXPECT_TRUE(heard);
    for (const auto& media : hub_->media()) {
        EXPECT_EQ(media.descriptor, audioSource::contructAudioJSON());
        // An even byte count means only whole 16-bit samples are sent.
        EXPECT_EQ(media.bytes.size() % 2, 0u);
    }
}

// The reused device keeps recording while no run reads it; that backlog is not sent when capture resumes.
TEST_F(CaptureEndToEnd, SoundPlayedWhileStoppedIsNotSentByTheNextRun)
{
    constexpr int kBacklogToneHz = 1230;
    hub_->setMediaKeepLimit(400);
    auto source = std::make_shared<audioSource>(audioSource::Inputs { std::make_shared<PulseSoundInput>(),
        std::make_shared<PulseLoopbackSoundDriver>(), std::make_shared<capturetest::FakeSoundGuidePrompt>() });
    source->start();
    // Five media entries before stopping, so the next run reuses an opened device.
    ASSERT_TRUE(hub_->waitForMediaCount(5, capturetest::kWaitMs));
    source->stop();

    QProcess player;
    playIntoTheNullSink(&player);
    ASSERT_TRUE(player.waitForStarted(capturetest::kWaitMs));
    // A frequency no other test plays: the sound server is shared.
    player.write(toneBytes(kBacklogToneHz, 1));
    player.closeWriteChannel();
    ASSERT_TRUE(player.waitForFinished(capturetest::kWaitMs));

    // Cleared so only the second run's media are read.
    hub_->clear();
    source->start();
    std::vector<int16_t> recorded;
    const bool enough = capturetest::waitUntil([&] {
        recorded.clear();
        for (const auto& media : hub_->media()) {
            capturetest::appendSamples(&recorded, media.bytes);
        }
        // 44100 samples are one second of mono sound.
        return recorded.size() >= 44100;
    });
    source->stop();
    ASSERT_TRUE(enough);
    // The backlog would be the whole tone (amplitude 12000); the sink may still pass on its last moments live.
    EXPECT_LT(capturetest::toneAmplitude(recorded, audioSource::kSampleRate, kBacklogToneHz), 3000.0);
}

} // namespace
