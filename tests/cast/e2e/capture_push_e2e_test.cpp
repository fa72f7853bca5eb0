// The whole outbound road on real parts: a mirror push through the simulated receiver starts the real screen
// and sound sources, which capture the test X server and the null sink's monitor; the receiver checks and counts
// every buffer, and stopping the push stops the capture.
#include "EndToEndTest.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediasource/MediaSourceManager_PC.h"
#include "cast/mirror/MirroControlManager.h"
#include "media/capture/audioSource.h"
#include "media/capture/videoSource.h"
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "support/CaptureFakes.h"

namespace {

class CapturePushEndToEnd : public EndToEndTest
{
protected:
    std::vector<SimReceiverProfile> receivers() override { return { roomA() }; }

    void TearDown() override
    {
        screen->stop();
        sound->stop();
        EndToEndTest::TearDown();
    }

    std::shared_ptr<videoSource> screen = std::make_shared<videoSource>();
    std::shared_ptr<capturetest::FakeSoundGuidePrompt> prompt = std::make_shared<capturetest::FakeSoundGuidePrompt>();
    std::shared_ptr<audioSource> sound = std::make_shared<audioSource>(audioSource::Inputs {
        std::make_shared<PulseSoundInput>(), std::make_shared<PulseLoopbackSoundDriver>(), prompt });
};

TEST_F(CapturePushEndToEnd, MirrorPushCapturesTheScreenAndSoundUntilStopped)
{
    sound->initAudioDeviceCheck();
    ASSERT_TRUE(prompt->shown.empty()) << "the null sink's monitor should be found";
    auto* server = DiZazaDuviri::getInstance();
    server->getMediaSourceManager()->registerMediaSource("playout", sound);
    server->getMediaSourceManager()->registerMediaSource("screen", screen);
    connectRoomA();
    server->getMirroControlManager()->requestMirro("sim-9100", SimTestHub::kOwnName);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "mirror answer yes" });

    // The main window sets the capture size from the main display before it asks for the push.
    screen->setCaptureScreen(1920, 1080, 0);
    auto pushers = server->getMediaPusherManager();
    auto push = pushers->requestPusher("playout", "screen", "sim-9100");
    ASSERT_TRUE(sim->media().waitForBuffers("screen", 3, kWaitMs));
    ASSERT_TRUE(sim->media().waitForBuffers("playout", 3, kWaitMs));

    pushers->stopMediaPusher(push);
    ASSERT_TRUE(sim->waitUntil([&] { return sim->startedSources().empty(); }, kWaitMs));
    ASSERT_TRUE(sim->settle(kWaitMs));
    const auto screenStats = sim->media().stats("screen");
    const auto soundStats = sim->media().stats("playout");
    EXPECT_EQ(sim->media().rejectedTotal(), 0u);
    EXPECT_EQ(screenStats.kind, "video");
    EXPECT_EQ(screenStats.width, 1920);
    EXPECT_EQ(screenStats.height, 1080);
    EXPECT_EQ(screenStats.format, videoSource::kStreamFormat);
    EXPECT_EQ(screenStats.last.size(), size_t(1920) * 1080 * 4);
    EXPECT_EQ(soundStats.kind, "audio");
    EXPECT_EQ(soundStats.sampleRate, audioSource::kSampleRate);
    EXPECT_EQ(soundStats.channels, audioSource::kChannels);

    // Stopped means stopped: nothing more arrives once the push has ended.
    const uint64_t screenBuffers = screenStats.buffers;
    const uint64_t soundBuffers = soundStats.buffers;
    EXPECT_FALSE(sim->media().waitForBuffers("screen", screenBuffers + 1, 300));
    EXPECT_EQ(sim->media().stats("playout").buffers, soundBuffers);
}

} // namespace
