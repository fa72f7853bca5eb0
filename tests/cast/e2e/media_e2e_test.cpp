// The media features end to end on the simulated hub: a receiver's own stream reaching the application's
// consumers, and (below) pushes of this computer's capture sources.
#include "EndToEndTest.h"
#include "MediaRecorder.h"
#include "cast/file/FileManager.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediasink/MediaSinkManager_PC.h"
#include "cast/mediasource/MediaSourceManager_PC.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "platform/hub/sim/SimFramePattern.h"
#include "platform/hub/sim/SimHash.h"
#include "platform/hub/sim/SimSoundPattern.h"
#include "support/FakeCaptureSource.h"
#include "support/FrameCollector.h"

namespace {
// Fixture with one receiver whose stream moves only when pumped, a MediaRecorder registered for
// sinks, files and pushers, a FrameCollector for received frames, and two FakeCaptureSource
// objects named "playout" and "screen".
class MediaEndToEnd : public EndToEndTest
{
protected:
    std::vector<SimReceiverProfile> receivers() override
    {
        SimReceiverProfile board = roomA();
        // Moved only by pumping, so the consumers are attached before the first frame.
        board.stream.video = { { 64, 36, 3 }, { 33, 17, 2 }, { 1, 1, 1 }, { 17, 9, 4 } };
        // Audio entries are read as sample rate, channels, samples per buffer and buffer count:
        // three 48000 Hz stereo buffers of 480 samples, then two 44100 Hz mono buffers of 441,
        // then 16000 Hz mono.
        board.stream.audio = { { 48000, 2, 480, 3 }, { 44100, 1, 441, 2 }, { 16000, 1, 160, 4 } };
        // A zero interval means the simulator sends nothing on a timer, and frames move only
        // through pumpStream.
        board.stream.intervalMs = 0;
        return { board };
    }

    void SetUp() override
    {
        EndToEndTest::SetUp();
        // All three managers get the same recorder, so sink, file and pusher events interleave on
        // one trail in arrival order.
        DiZazaDuviri::getInstance()->getMediaSinkManager()->addMediaSinkListener(media);
        DiZazaDuviri::getInstance()->getFileManager()->addFileListener(media);
        DiZazaDuviri::getInstance()->getMediaPusherManager()->addMediaPusherListener(media);
    }

    void TearDown() override
    {
        // The hub may still be starting or stopping them: stop them before they go.
        sound->stop();
        screen->stop();
    }

    // The main window's start-up: the sound source as "playout", the screen as "screen".
    void registerSources()
    {
        // Only the push tests call this, so the receive-only tests run with no sources registered.
        auto sources = DiZazaDuviri::getInstance()->getMediaSourceManager();
        sources->registerMediaSource("playout", sound);
        sources->registerMediaSource("screen", screen);
    }

    // What the receiver counted of a source is exactly what the source sent, buffer for buffer.
    void expectReceivedAllOf(const FakeCaptureSource& source)
    {
        // Stats are looked up by the source's type name, "playout" or "screen".
        const auto stats = sim->media().stats(source.typeName());
        const auto sent = source.hashes();
        // A source that sent nothing fails here instead of passing with two zero counts.
        EXPECT_GT(sent.size(), 0u);
        EXPECT_EQ(stats.buffers, sent.size()) << source.typeName();
        EXPECT_EQ(stats.rejected, 0u) << source.typeName();
        // The receiver can keep fewer hashes than it counted buffers, so only the tails are
        // compared. For example, 50 sent and 32 kept compares the last 32 sent with all 32 kept.
        const size_t kept = std::min(sent.size(), stats.hashes.size());
        // kept never exceeds either size, so both start iterators stay within their vectors. The
        // long cast is for iterator arithmetic.
        EXPECT_EQ(std::vector<uint64_t>(stats.hashes.end() - long(kept), stats.hashes.end()),
            std::vector<uint64_t>(sent.end() - long(kept), sent.end()))
            << source.typeName();
    }

    std::shared_ptr<FakeCaptureSource> sound
        = std::make_shared<FakeCaptureSource>("playout", FakeCaptureSource::Kind::Sound);
    std::shared_ptr<FakeCaptureSource> screen
        = std::make_shared<FakeCaptureSource>("screen", FakeCaptureSource::Kind::Screen);

    // The receiver's screen is viewed: its stream is announced and the application attaches consumers.
    std::shared_ptr<MediaSink_PC> viewRoomA()
    {
        // Asking to view the receiver produces "can view" and then the sink announcement, in that
        // order.
        DiZazaDuviri::getInstance()->getZkLocalRereManager()->requestLocalRere("sim-9100");
        EXPECT_EQ(trail->next(2, kWaitMs), (Events { "can view", "sink added sink-9100-1 screen sim-9100" }));
        // Read only after both lines have arrived, so it is the sink just announced. If it is
        // null, no listeners are attached and the caller's ASSERT_NE reports it.
        auto sink = media->lastSink();
        if (sink) {
            // The same FrameCollector takes both the video and the audio of the sink.
            sink->addVideoStreamListener(frames);
            sink->addAudioStreamListener(frames);
        }
        return sink;
    }

    // Built from the fixture's trail during member initialisation. SetUp then registers it with
    // the managers.
    std::shared_ptr<MediaRecorder> media = std::make_shared<MediaRecorder>(trail);
    std::shared_ptr<FrameCollector> frames = std::make_shared<FrameCollector>();
};

TEST_F(MediaEndToEnd, ReceivedStreamReachesConsumersExactlyThenStopsAfterRemoval)
{
    connectRoomA();
    auto sink = viewRoomA();
    ASSERT_NE(sink, nullptr);

    // Pumps 6 frames and 5 buffers: all the 64x36 and 33x17 entries plus the single 1x1 frame, and
    // all the 48000 Hz and 44100 Hz audio.
    ASSERT_TRUE(sim->pumpStream(9100, 6, 5));
    ASSERT_TRUE(frames->waitFor(6, 5, kWaitMs));
    const auto videos = frames->videos();
    const auto sentVideo = sim->sentVideo(9100);
    ASSERT_EQ(sentVideo.size(), 6u);
    // Three 64x36 frames, two 33x17 and one 1x1, following the profile's first three video
    // entries.
    const int sizes[6][2] = { { 64, 36 }, { 64, 36 }, { 64, 36 }, { 33, 17 }, { 33, 17 }, { 1, 1 } };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(videos[i].width, sizes[i][0]) << i;
        EXPECT_EQ(videos[i].height, sizes[i][1]) << i;
        EXPECT_EQ(videos[i].format, SimStream::kFormatI420);
        std::vector<char> y;
        std::vector<char> u;
        std::vector<char> v;
        // Regenerates frame i's planes from the simulator's pattern, so pixel content is compared
        // byte for byte and not only by size.
        SimFramePattern::fill(i, sizes[i][0], sizes[i][1], y, u, v);
        EXPECT_EQ(videos[i].y, y) << i;
        EXPECT_EQ(videos[i].u, u) << i;
        EXPECT_EQ(videos[i].v, v) << i;
        // The hash is recomputed from the received planes and must equal the hash the simulator
        // recorded when sending frame i.
        EXPECT_EQ(SimStream::videoHash(videos[i].y.data(), videos[i].y.size(), videos[i].u.data(), videos[i].u.size(),
                      videos[i].v.data(), videos[i].v.size()),
            sentVideo[i].hash);
    }
    const auto audios = frames->audios();
    const auto sentAudio = sim->sentAudio(9100);
    ASSERT_EQ(sentAudio.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Buffers 0 to 2 come from the 48000 Hz stereo entry, and buffers 3 and 4 come from the
        // 44100 Hz mono entry.
        const bool first = i < 3;
        EXPECT_EQ(audios[i].sampleRate, first ? 48000 : 44100) << i;
        EXPECT_EQ(audios[i].channel, first ? 2 : 1) << i;
        // Length is in bytes: 480 samples × 2 channels = 1920 and 441 × 1 = 882, which means two
        // bytes per sample.
        EXPECT_EQ(audios[i].length, first ? 1920 : 882) << i;
        // The start sample restarts with each entry: buffer 2 starts at 2×480 = 960, and buffer 4
        // starts at (4−3)×441 = 441.
        const auto expected = SimSoundPattern::fill(
            (first ? i : i - 3) * (first ? 480 : 441), audios[i].sampleRate, audios[i].channel, first ? 480 : 441);
        EXPECT_EQ(std::vector<char>(audios[i].data.begin(), audios[i].data.end()), expected) << i;
        EXPECT_EQ(SimHash::of(audios[i].data.data(), audios[i].data.size()), sentAudio[i].hash) << i;
    }

    // Detached consumers hear nothing more, though the stream goes on.
    sink->removeVideoStreamListener(frames);
    sink->removeAudioStreamListener(frames);
    // Two more frames and two more buffers go out while no consumer is attached.
    ASSERT_TRUE(sim->pumpStream(9100, 2, 2));
    ASSERT_TRUE(sim->settle(kWaitMs));
    // The simulator has sent 8 frames, while the collector still holds only the 6 frames and 5
    // buffers from before.
    EXPECT_EQ(sim->sentVideo(9100).size(), 8u);
    EXPECT_EQ(frames->videos().size(), 6u);
    EXPECT_EQ(frames->audios().size(), 5u);

    // Attached again, then the receiver ends its stream: the application hears of it and nothing more flows.
    sink->addVideoStreamListener(frames);
    // Only video is reattached, so the unchanged frame count below shows that nothing flowed after
    // the stop.
    ASSERT_TRUE(sim->stopStream(9100));
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "sink removed sink-9100-1" });
    // Pumping is refused once the stream has stopped.
    EXPECT_FALSE(sim->pumpStream(9100, 1, 1));
    expectQuiet();
    EXPECT_EQ(frames->videos().size(), 6u);
}

TEST_F(MediaEndToEnd, ReceiverLeavingEndsItsStream)
{
    connectRoomA();
    ASSERT_NE(viewRoomA(), nullptr);
    ASSERT_TRUE(sim->pumpStream(9100, 1, 1));
    ASSERT_TRUE(frames->waitFor(1, 1, kWaitMs));
    // Leaving yields three lines in order: the sink removal, then the disconnect, then the device
    // removal.
    ASSERT_TRUE(sim->leave(9100));
    EXPECT_EQ(trail->next(3, kWaitMs),
        (Events {
            "sink removed sink-9100-1", "disconnected " + connector->getId(), "device removed sim-9100 Room A" }));
    expectQuiet();
}

TEST_F(MediaEndToEnd, ApplicationClosingTheSinkStopsTheReceiversStream)
{
    connectRoomA();
    auto sink = viewRoomA();
    ASSERT_NE(sink, nullptr);
    // Consumers are detached first, so the close is checked without any listener attached.
    sink->removeVideoStreamListener(frames);
    sink->removeAudioStreamListener(frames);
    // The sink is closed by its id. The receiver is expected to stop streaming after exactly one
    // mediasink disconnect.
    DiZazaDuviri::getInstance()->getMediaSinkManager()->closeMediaSink(sink->getInfo().getId());
    ASSERT_TRUE(sim->waitUntil([&] { return !sim->receiver(9100).streaming; }, kWaitMs));
    EXPECT_EQ(sim->receivedCount("mediasink", "disconnect"), 1u);
    expectQuiet();
}
TEST_F(MediaEndToEnd, SharedFilePlaysAndTheReceiversReportsComeBack)
{
    connectRoomA();
    auto files = DiZazaDuviri::getInstance()->getFileManager();
    files->updateStaticHost(sim->address()); // as the connect page does once connected
    files->start();
    files->sendFile("/tmp/a.mp4", "sim-9100");
    // The receiver reports the duration before the play state. Both values, 60000 and 1, come from
    // the simulator.
    EXPECT_EQ(trail->next(2, kWaitMs),
        (Events { "file duration /tmp/a.mp4 60000 sim-9100", "file state /tmp/a.mp4 1 sim-9100" }));
    ASSERT_TRUE(sim->initiate(9100, "file.onUpdatePosition", R"({"file":"/tmp/a.mp4","position":"1500"})"));
    ASSERT_TRUE(sim->initiate(9100, "file.onPreviewFile", R"({"id":"3"})"));
    // Without a payload the simulator offers its own shared.png, served from its HTTP port.
    ASSERT_TRUE(sim->initiate(9100, "file.onSendFile"));
    EXPECT_EQ(trail->next(3, kWaitMs),
        (Events { "file position /tmp/a.mp4 1500 sim-9100", "file preview 3 sim-9100",
            "file sent http://" + sim->address() + ":" + std::to_string(sim->httpPort())
                + "/files/shared.png shared.png sim-9100" }));
    // A file offered from anywhere but the connected receiver never reaches the application.
    ASSERT_TRUE(sim->initiate(9100, "file.onSendFile", R"({"file":"http://203.0.113.9:8080/x.png"})"));
    expectQuiet();
}
TEST_F(MediaEndToEnd, MirrorPushRunsTheRegisteredSourcesAndTheReceiverCountsWhatTheySent)
{
    // Sources are registered before connecting, following the main window's start-up order.
    registerSources();
    connectRoomA();
    auto* server = DiZazaDuviri::getInstance();
    server->getMirroControlManager()->requestMirro("sim-9100", SimTestHub::kOwnName);
    // The push is requested only after the receiver has answered yes to mirroring.
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "mirror answer yes" });

    auto pushers = server->getMediaPusherManager();
    auto push = pushers->requestPusher("playout", "screen", "sim-9100");
    // The receiver assigns the pusher id pusher-1. The local id is whatever the program gave the
    // push.
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "pusher created pusher-1 " + push->getLocalId() });
    EXPECT_EQ(push->getPusherId(), "pusher-1");
    // Waiting for 20 sent buffers from each source ensures data is flowing before the stop.
    ASSERT_TRUE(sound->waitForSent(20, kWaitMs));
    ASSERT_TRUE(screen->waitForSent(20, kWaitMs));
    // The receiver has started each named source exactly once.
    EXPECT_EQ(sim->startedSources(), (std::map<std::string, int> { { "playout", 1 }, { "screen", 1 } }));

    pushers->stopMediaPusher(push);
    ASSERT_TRUE(sim->waitUntil([&] { return !sound->running() && !screen->running(); }, kWaitMs));
    ASSERT_TRUE(sim->settle(kWaitMs));
    // The single push has reached the Stopped state on the receiver.
    EXPECT_EQ(sim->pushes()[0].state, SimPushState::Stopped);
    EXPECT_TRUE(sim->startedSources().empty());
    expectReceivedAllOf(*sound);
    expectReceivedAllOf(*screen);
    EXPECT_EQ(sim->media().stats("screen").width, FakeCaptureSource::kScreenWidth);
    // The sound source's 44100 Hz rate reaches the receiver unchanged.
    EXPECT_EQ(sim->media().stats("playout").sampleRate, 44100);
    // A single start shows that stopping did not restart the sound source.
    EXPECT_EQ(sound->starts(), 1);
    expectQuiet(); // the caller stopped it, so nobody is told it closed
}

TEST_F(MediaEndToEnd, PushStoppedBeforeItsConfirmationEndsStoppedOnTheReceiverToo)
{
    // Replaces the receiver with one that holds pushes instead of confirming them.
    sim->setReceivers({ [] {
        SimReceiverProfile slow = roomA();
        slow.holdPushes = true;
        return slow;
    }() });
    registerSources();
    connectRoomA();
    auto pushers = DiZazaDuviri::getInstance()->getMediaPusherManager();
    auto push = pushers->requestPusher("playout", "screen", "sim-9100");
    ASSERT_TRUE(sim->waitUntil([&] { return !sim->pushes().empty(); }, kWaitMs));
    pushers->stopMediaPusher(push);
    // Waiting for the first stop_pusher ensures the stop went out while the push was still held.
    ASSERT_TRUE(sim->waitUntil([&] { return sim->receivedCount("mediapusher", "stop_pusher") == 1; }, kWaitMs));
    EXPECT_EQ(sim->pushes()[0].state, SimPushState::Held) << "a stop for a push still being set up is lost on the way";

    // The late confirmation starts the push; the program must stop it again.
    ASSERT_EQ(sim->releaseHeldPushes(), 1);
    // After the release, the receiver must see a second stop_pusher and the push must end Stopped,
    // with both sources halted.
    ASSERT_TRUE(sim->waitUntil([&] { return sim->pushes()[0].state == SimPushState::Stopped; }, kWaitMs));
    ASSERT_TRUE(sim->waitUntil([&] { return !sound->running() && !screen->running(); }, kWaitMs));
    EXPECT_TRUE(sim->startedSources().empty());
    EXPECT_EQ(sim->receivedCount("mediapusher", "stop_pusher"), 2u);
    expectQuiet(); // neither the late confirmation nor its stop is told to anyone
}

TEST_F(MediaEndToEnd, ReceiverLeavingMidPushStopsTheSourcesAndClosesThePush)
{
    registerSources();
    connectRoomA();
    auto push = DiZazaDuviri::getInstance()->getMediaPusherManager()->requestPusher("playout", "screen", "sim-9100");
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "pusher created pusher-1 " + push->getLocalId() });
    // Five sent sound buffers ensure the push is carrying data when the receiver leaves.
    ASSERT_TRUE(sound->waitForSent(5, kWaitMs));
    ASSERT_TRUE(sim->leave(9100));
    // The receiver leaving closes the push first, then disconnects, then removes the device.
    EXPECT_EQ(trail->next(3, kWaitMs),
        (Events { "pusher closed", "disconnected " + connector->getId(), "device removed sim-9100 Room A" }));
    ASSERT_TRUE(sim->waitUntil([&] { return !sound->running() && !screen->running(); }, kWaitMs));
    ASSERT_TRUE(sim->settle(kWaitMs));
    // Even when the receiver ends the push, every buffer sent must have been counted.
    expectReceivedAllOf(*sound);
    expectReceivedAllOf(*screen);
    expectQuiet();
}

TEST_F(MediaEndToEnd, ReceiverReportsItsCameraAndMicrophone)
{
    connectRoomA();
    // This side asks for the device check, and the receiver initiates the state report. The two
    // lines arrive in that order.
    DiZazaDuviri::getInstance()->getMediaPusherManager()->checkMediaDevice("sim-9100");
    ASSERT_TRUE(sim->initiate(9100, "mediapusher.onMediaDeviceState"));
    EXPECT_EQ(trail->next(2, kWaitMs),
        (Events { "media devices Room A Camera / Room A Microphone", "device state camera busy" }));
    expectQuiet();
}
TEST_F(MediaEndToEnd, ReceiversTouchesArriveOnlyWhileReceptionIsOn)
{
    connectRoomA();
    auto remote = DiZazaDuviri::getInstance()->getRemoteControlManager();
    remote->addRemoteControlListener(media);
    // Before reception starts, the simulator refuses the touch.
    EXPECT_FALSE(sim->touch(9100, "down", 1, 2));
    remote->startReceiveRemoteData();
    ASSERT_TRUE(sim->waitUntil([&] { return sim->touchReceptionOn(); }, kWaitMs));
    // Touch id 3 ties the down, move and cancel to one pointer.
    ASSERT_TRUE(sim->touch(9100, "down", 100, 200, 3));
    ASSERT_TRUE(sim->touch(9100, "move", 110, 210, 3));
    ASSERT_TRUE(sim->touch(9100, "cancel", 110, 210, 3));
    // down becomes press, and move stays move.
    EXPECT_EQ(trail->next(2, kWaitMs), (Events { "press 100,200 #3", "move 110,210 #3" }));
    expectQuiet(); // the cancel goes no further than the casting layer

    // Stopping with the press still held lets go of it where the touch last was.
    remote->stopReceiveRemoteData();
    // The release uses the last move position, 110,210, not the press position 100,200.
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "release 110,210 #3" });
    ASSERT_TRUE(sim->waitUntil([&] { return !sim->touchReceptionOn(); }, kWaitMs));
    // Once reception is off, the simulator refuses touches again.
    EXPECT_FALSE(sim->touch(9100, "up", 110, 210, 3));
    expectQuiet();
}

TEST_F(MediaEndToEnd, ScreenshotComesBackAsASharedFile)
{
    connectRoomA();
    auto* server = DiZazaDuviri::getInstance();
    server->getFileManager()->updateStaticHost(sim->address());
    // The screenshot arrives as a "file sent" line whose url points at the simulator's HTTP
    // server.
    server->getRemoteControlManager()->requestScreenshot("sim-9100");
    EXPECT_EQ(trail->next(1, kWaitMs),
        Events { "file sent http://" + sim->address() + ":" + std::to_string(sim->httpPort())
            + "/screenshot/shot-1.png shot-1.png sim-9100" });
    expectQuiet();
}
} // namespace
