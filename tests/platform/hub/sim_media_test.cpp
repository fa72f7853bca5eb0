// The simulated hub's media side: the push flow and its sources, the intake of the program's buffers, and the
// receivers' own streams with exact I420 planes and PCM buffers.
#include "SimExpect.h"
#include "SimProgram.h"
#include "platform/hub/HubInbound.h"
#include "platform/hub/sim/SimFramePattern.h"
#include "platform/hub/sim/SimHash.h"
#include "platform/hub/sim/SimSoundPattern.h"

#include <future>
#include <gtest/gtest.h>

namespace {
using Texts = std::vector<std::string>;

// The tests here drive the manual plan with pumpStream; holdPushes makes push requests wait until
// released.
SimReceiverProfile board(bool holdPushes = false)
{
    SimReceiverProfile profile;
    profile.port = 9100;
    profile.name = "Room A";
    profile.holdPushes = holdPushes;
    profile.stream = SimStreamPlan::manual();
    return profile;
}

std::string requestPusher(const std::string& localId, const std::string& asource = "playout",
    const std::string& vsource = "screen", const std::string& deviceId = "sim-9100")
{
    return R"({"address":"mediapusher","action":"request_pusher","data":{"asource":")" + asource + R"(","vsource":")"
        + vsource + R"(","type":"datachannel","deviceId":")" + deviceId + R"(","localId":")" + localId + "\"}}";
}

std::string stopPusher(const std::string& pusherId, const std::string& localId)
{
    return R"({"address":"mediapusher","action":"stop_pusher","data":{"pusherId":")" + pusherId + R"(","localId":")"
        + localId + "\"}}";
}

// The push is confirmed first, then its audio and video sources start, in that order.
const Texts kStarted = {
    R"({"address":"mediapusher","action":"pusher_create","data":{"pusherId":"pusher-1","localId":"L1"}})",
    R"({"address":"mediasource","action":"start","data":{"type":"playout"}})",
    R"({"address":"mediasource","action":"start","data":{"type":"screen"}})",
};
// The sources stop before the push reports itself stopped.
const Texts kStopped = {
    R"({"address":"mediasource","action":"stop","data":{"type":"playout"}})",
    R"({"address":"mediasource","action":"stop","data":{"type":"screen"}})",
    R"({"address":"mediapusher","action":"pusher_stopped","data":{"pusherId":"pusher-1","localId":"L1"}})",
};

TEST(SimPush, PushStartsItsSourcesAndStopsThemByEitherId)
{
    // One pass stops by local id with an empty pusher id, the other by pusher id with a wrong
    // local id; a fresh program each pass keeps the id "pusher-1".
    for (const bool byLocalIdAlone : { true, false }) {
        SimProgram program({ board() });
        program.connect(9100);
        EXPECT_EQ(program.exchange(requestPusher("L1")), kStarted);
        EXPECT_EQ(program.sim().startedSources(), (std::map<std::string, int> { { "playout", 1 }, { "screen", 1 } }));
        EXPECT_EQ(program.exchange(byLocalIdAlone ? stopPusher("", "L1") : stopPusher("pusher-1", "other")), kStopped);
        EXPECT_TRUE(program.sim().startedSources().empty());
        ASSERT_EQ(program.sim().pushes().size(), 1u);
        EXPECT_EQ(program.sim().pushes()[0].state, SimPushState::Stopped);
        // A stop for a push already stopped gets no answer at all.
        EXPECT_EQ(program.exchange(stopPusher("pusher-1", "L1")), Texts {}) << "stopped once only";
    }
}

TEST(SimPush, SourcesSharedByTwoPushesStopWithTheLast)
{
    SimProgram program({ board() });
    program.connect(9100);
    program.exchange(requestPusher("L1"));
    // The second push reuses the running sources, so only its confirmation goes out.
    EXPECT_EQ(program.exchange(requestPusher("L2")),
        Texts {
            R"({"address":"mediapusher","action":"pusher_create","data":{"pusherId":"pusher-2","localId":"L2"}})" });
    // Stopping the first push leaves the sources running because the second still uses them.
    EXPECT_EQ(program.exchange(stopPusher("pusher-1", "L1")),
        Texts {
            R"({"address":"mediapusher","action":"pusher_stopped","data":{"pusherId":"pusher-1","localId":"L1"}})" });
    EXPECT_EQ(program.exchange(stopPusher("pusher-2", "L2")),
        (Texts { R"({"address":"mediasource","action":"stop","data":{"type":"playout"}})",
            R"({"address":"mediasource","action":"stop","data":{"type":"screen"}})",
            R"({"address":"mediapusher","action":"pusher_stopped","data":{"pusherId":"pusher-2","localId":"L2"}})" }));
}

TEST(SimPush, PushToAReceiverThatIsNotConnectedStopsAtOnce)
{
    SimProgram program({ board() });
    // With no receiver connected the push ends at once, with an empty pusher id and no sources
    // started.
    EXPECT_EQ(program.exchange(requestPusher("L1")),
        Texts { R"({"address":"mediapusher","action":"pusher_stopped","data":{"pusherId":"","localId":"L1"}})" });
    EXPECT_TRUE(program.sim().startedSources().empty());
}

// A stop that arrives while the push is still being set up is lost: the push starts anyway once released,
// and only a stop naming it afterwards ends it. This is the road the program must cover itself.
TEST(SimPush, StopBeforeTheConfirmationIsLostUntilThePushExists)
{
    SimProgram program({ board(true) });
    program.connect(9100);
    // A held push answers nothing until released, and the stop below is dropped silently.
    EXPECT_EQ(program.exchange(requestPusher("L1")), Texts {});
    EXPECT_EQ(program.sim().pushes()[0].state, SimPushState::Held);
    EXPECT_EQ(program.exchange(stopPusher("", "L1")), Texts {});
    EXPECT_EQ(program.sim().releaseHeldPushes(), 1);
    EXPECT_EQ(program.newTexts(), kStarted);
    EXPECT_EQ(program.sim().pushes()[0].state, SimPushState::Active);
    EXPECT_EQ(program.exchange(stopPusher("pusher-1", "L1")), kStopped);
    // Nothing remains held, so a second release finds none.
    EXPECT_EQ(program.sim().releaseHeldPushes(), 0);
}

struct IntakeCase
{
    const char* name;
    const char* descriptor;
    size_t length;
    bool accepted;
};

void PrintTo(const IntakeCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimIntake : public ::testing::TestWithParam<IntakeCase>
{
};

TEST_P(SimIntake, BufferIsCheckedAgainstItsDescriptor)
{
    SimMediaIntake intake;
    // Each rejected buffer adds exactly one to rejectedTotal.
    EXPECT_EQ(intake.take(GetParam().descriptor, std::vector<char>(GetParam().length, 'x')), GetParam().accepted);
    EXPECT_EQ(intake.rejectedTotal(), GetParam().accepted ? 0u : 1u);
}

// Sound must be a whole number of frames: mono 16-bit frames are 2 bytes, so 1764 passes and 1763
// fails; stereo frames are 4 bytes, so 6 fails. Format 26 needs width×height×4 bytes. Format 0
// rounds the chroma planes up: 33×17 needs 561 + 2×(17×9) = 867 bytes, while 33×17×3/2 = 841 is
// rejected.
INSTANTIATE_TEST_SUITE_P(Cases, SimIntake,
    ::testing::Values(
        IntakeCase { "Sound",
            R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","samplerate":44100,"channel":1,"bitepersample":2}})",
            1764, true },
        IntakeCase { "SoundHalfASample",
            R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","samplerate":44100,"channel":1,"bitepersample":2}})",
            1763, false },
        IntakeCase { "SoundStereoHalfAFrame",
            R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","samplerate":48000,"channel":2,"bitepersample":2}})",
            6, false },
        IntakeCase { "SoundEmpty",
            R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","samplerate":44100,"channel":1,"bitepersample":2}})",
            0, false },
        IntakeCase { "SoundWithoutRate",
            R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","channel":1,"bitepersample":2}})",
            2, false },
        IntakeCase { "ScreenRgba",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":1920,"height":1080,"format":26}})",
            1920 * 1080 * 4, true },
        IntakeCase { "ScreenRgbaShort",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":1920,"height":1080,"format":26}})",
            1920 * 1080 * 4 - 1, false },
        IntakeCase { "ScreenRgbaLong",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":2,"height":2,"format":26}})",
            17, false },
        IntakeCase { "OddI420",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":33,"height":17,"format":0}})",
            33 * 17 + 2 * 17 * 9, true },
        IntakeCase { "OddI420EvenChromaAssumed",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":33,"height":17,"format":0}})",
            33 * 17 * 3 / 2, false },
        IntakeCase { "UnknownPixelFormat",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":2,"height":2,"format":999}})",
            16, false },
        IntakeCase { "ZeroWidth",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":0,"height":2,"format":26}})",
            0, false },
        IntakeCase { "WidthAsText",
            R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":"2","height":2,"format":26}})",
            16, false },
        IntakeCase { "NoSourceId",
            R"({"address":"mediasource","action":"stream","data":{"type":"audio","samplerate":44100,"channel":1,"bitepersample":2}})",
            2, false },
        IntakeCase { "OtherAddress",
            R"({"address":"mediasink","action":"stream","data":{"type":"audio","id":"playout","samplerate":44100,"channel":1,"bitepersample":2}})",
            2, false },
        IntakeCase { "NotJson", "stream", 2, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimIntake, CountsHashesAndLengthsPerSource)
{
    SimProgram program({ board() });
    const std::string sound
        = R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","samplerate":44100,"channel":1,"bitepersample":2}})";
    const std::string screen
        = R"({"address":"mediasource","action":"stream","data":{"type":"video","id":"screen","width":3,"height":1,"format":26}})";
    // Mono 16-bit sound takes both lengths, but the 3×1 format-26 screen needs exactly 12 bytes,
    // so only b fits it.
    std::vector<char> a(8, 'a');
    std::vector<char> b(12, 'b');
    program.device().sendMediaDataToRereHub(sound, a.data(), int(a.size()));
    program.device().sendMediaDataToRereHub(screen, b.data(), int(b.size()));
    program.device().sendMediaDataToRereHub(sound, b.data(), int(b.size()));
    program.device().sendMediaDataToRereHub(screen, a.data(), int(a.size()));
    // Buffers reach the hub asynchronously, so the counts are read only after both sound buffers
    // arrived.
    ASSERT_TRUE(program.sim().media().waitForBuffers("playout", 2, SimProgram::kWaitMs));

    const auto playout = program.sim().media().stats("playout");
    EXPECT_EQ(playout.buffers, 2u);
    // 8 + 12 bytes; hashes and lengths are kept in arrival order, and last holds the latest
    // buffer.
    EXPECT_EQ(playout.bytes, 20u);
    EXPECT_EQ(playout.kind, "audio");
    EXPECT_EQ(playout.sampleRate, 44100);
    EXPECT_EQ(
        playout.hashes, (std::deque<uint64_t> { SimHash::of(a.data(), a.size()), SimHash::of(b.data(), b.size()) }));
    EXPECT_EQ(playout.lengths, (std::deque<size_t> { 8, 12 }));
    EXPECT_EQ(playout.last, b);
    const auto video = program.sim().media().stats("screen");
    EXPECT_EQ(video.buffers, 1u);
    // The 8-byte screen buffer is rejected and counted per source as well as in total.
    EXPECT_EQ(video.rejected, 1u);
    EXPECT_EQ(video.width, 3);
    EXPECT_EQ(video.format, 26);
    EXPECT_EQ(program.sim().media().sources(), (std::vector<std::string> { "playout", "screen" }));
}

// A capture source is started and stopped on the hub's message thread while the program holds its bridge
// lock; its capture thread must still be able to hand over buffers meanwhile.
TEST(SimIntake, NeverWaitsOnTheMessageThread)
{
    // Declared before the program, so they outlive its delivery threads.
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    // Only the first delivered message blocks, which holds the delivery thread until release is
    // set.
    bool first = true;
    SimProgram program({ board() });
    program.device().registerMessageHandler([&entered, released, &first](std::string) {
        if (first) {
            first = false;
            entered.set_value();
            released.wait();
        }
    });
    // A search makes the hub answer, so a message reaches the handler and blocks it.
    program.send(R"({"address":"mdns","action":"search","data":{"protol":"_zkclient._tcp"}})");
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::milliseconds(SimProgram::kWaitMs)), std::future_status::ready);

    // Fifty buffers sent from another thread must all arrive while message delivery is blocked.
    auto pushing = std::async(std::launch::async, [&] {
        const std::string sound
            = R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":"playout","samplerate":44100,"channel":1,"bitepersample":2}})";
        std::vector<char> bytes(1764, 0);
        for (int i = 0; i < 50; ++i) {
            program.device().sendMediaDataToRereHub(sound, bytes.data(), int(bytes.size()));
        }
    });
    EXPECT_EQ(pushing.wait_for(std::chrono::milliseconds(SimProgram::kWaitMs)), std::future_status::ready);
    EXPECT_EQ(program.sim().media().stats("playout").buffers, 50u);
    // Unblocks the handler so the program can shut down its delivery threads.
    release.set_value();
    pushing.wait();
}

// Records on which thread the backend hands things back.
class ThreadRecordingInbound : public HubInbound
{
public:
    void deliverText(std::string) override { note(); }
    void deliverVideo(std::string, std::vector<char>, std::vector<char>, std::vector<char>) override { note(); }
    void deliverAudio(std::string, std::vector<char>) override { note(); }
    // Returns at once; this test checks only the threads used, not delivery order.
    bool waitDelivered(int) override { return true; }

    // Returns a copy taken under the lock, safe to iterate while deliveries continue.
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return threads_;
    }

private:
    void note()
    {
        std::lock_guard<std::mutex> guard(lock_);
        threads_.push_back(std::this_thread::get_id());
    }
    std::mutex lock_;
    std::vector<std::thread::id> threads_;
};

TEST(SimHubThreads, NothingIsHandedBackOnTheSendersThread)
{
    ThreadRecordingInbound inbound;
    auto sim = std::make_shared<SimHub>(std::vector<SimReceiverProfile> { board() });
    sim->start(&inbound);
    sim->onText(R"({"address":"zktclient","action":"connect","data":{"id":"c1","url":"ws://)" + sim->address()
        + R"(:9100/?name=L","port":9100}})");
    sim->onText(R"({"address":"mdns","action":"search","data":{"protol":"_zkclient._tcp"}})");
    // The connect and the search together produce at least four deliveries to the inbound.
    ASSERT_TRUE(sim->waitUntil([&] { return inbound.threads().size() >= 4; }, SimProgram::kWaitMs));
    for (const auto& thread : inbound.threads()) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    sim->stop();
    // After stop the hub refuses to start a stream, so nothing more reaches the inbound.
    EXPECT_FALSE(sim->startStream(9100)) << "nothing goes out after stop";
}

class SimStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with the receiver connected and its stream's sink created, so
        // newTexts() is empty on entry.
        program.connect(9100);
        ASSERT_TRUE(program.sim().startStream(9100));
        ASSERT_EQ(program.newTexts(),
            Texts {
                R"({"address":"mediasink","action":"create","data":{"sinkId":"sink-9100-1","vtype":"screen","extraData":"","deviceId":"sim-9100"}})" });
    }

    SimProgram program { { board() } };
};

TEST_F(SimStreamTest, FramesHaveExactPlanesAndChangeSizeMidStream)
{
    // Asks for six frames and no sound.
    ASSERT_TRUE(program.sim().pumpStream(9100, 6, 0));
    ASSERT_TRUE(program.waitForMedia(6, 0));
    const auto videos = program.videos();
    const auto sent = program.sim().sentVideo(9100);
    // The plan changes size twice mid-stream: three frames at 64×36, two at 33×17, then one at
    // 1×1.
    const int sizes[6][2] = { { 64, 36 }, { 64, 36 }, { 64, 36 }, { 33, 17 }, { 33, 17 }, { 1, 1 } };
    ASSERT_EQ(sent.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const int width = sizes[i][0];
        const int height = sizes[i][1];
        EXPECT_EQ(videos[i].header,
            R"({"address":"mediasink","action":"stream","data":{"sinkId":"sink-9100-1","format":0,"width":)"
                + std::to_string(width) + R"(,"height":)" + std::to_string(height) + "}}");
        std::vector<char> y;
        std::vector<char> u;
        std::vector<char> v;
        // The expected planes are regenerated from the frame index alone, so any byte out of place
        // fails.
        SimFramePattern::fill(i, width, height, y, u, v);
        EXPECT_EQ(videos[i].y, y) << i;
        EXPECT_EQ(videos[i].u, u) << i;
        EXPECT_EQ(videos[i].v, v) << i;
        EXPECT_EQ(sent[i].index, i);
        EXPECT_EQ(sent[i].hash, SimStream::videoHash(y.data(), y.size(), u.data(), u.size(), v.data(), v.size()));
    }
    EXPECT_EQ(videos[4].u.size(), 17u * 9u) << "odd sizes round the chroma planes up";
}

TEST_F(SimStreamTest, SoundChangesFormatMidStreamAndRunsOut)
{
    // Asks for nine buffers though the plan has only five; settle waits until nothing more can
    // arrive before counting.
    ASSERT_TRUE(program.sim().pumpStream(9100, 0, 9));
    ASSERT_TRUE(program.waitForMedia(0, 5));
    program.sim().settle(SimProgram::kWaitMs);
    const auto audios = program.audios();
    ASSERT_EQ(audios.size(), 5u) << "the manual plan has five buffers";
    for (size_t i = 0; i < 5; ++i) {
        const bool first = i < 3;
        const int rate = first ? 48000 : 44100;
        const int channels = first ? 2 : 1;
        // Both are 10 ms of sound: 480 samples at 48000 Hz and 441 at 44100 Hz.
        const int samples = first ? 480 : 441;
        // The sample count restarts when the format changes: buffer 2 starts at 960, buffer 3 at
        // 0, buffer 4 at 441.
        const uint64_t start = (first ? i : i - 3) * uint64_t(samples);
        EXPECT_EQ(audios[i].header,
            R"({"address":"mediasink","action":"stream","data":{"sinkId":"sink-9100-1","channel":)"
                + std::to_string(channels) + R"(,"sampleRate":)" + std::to_string(rate) + "}}");
        EXPECT_EQ(audios[i].bytes, SimSoundPattern::fill(start, rate, channels, samples)) << i;
    }
    EXPECT_EQ(program.sim().sentAudio(9100).size(), 5u);
}

TEST_F(SimStreamTest, RemovalEndsTheStream)
{
    // Stopping sends a remove for the current sink, after which pumping fails.
    EXPECT_TRUE(program.sim().stopStream(9100));
    EXPECT_EQ(program.newTexts(),
        Texts { R"({"address":"mediasink","action":"remove","data":{"deviceId":"sim-9100","sinkId":"sink-9100-1"}})" });
    EXPECT_FALSE(program.sim().pumpStream(9100, 1, 1));
    EXPECT_FALSE(program.sim().receiver(9100).streaming);
    EXPECT_TRUE(program.sim().startStream(9100));
    // Each new stream gets a sink with a new number.
    EXPECT_EQ(program.sim().receiver(9100).sinkId, "sink-9100-2") << "a new stream, a new sink";
}

TEST_F(SimStreamTest, ProgramClosingTheSinkStopsItWithoutARemove)
{
    // When the program closes the sink itself, the receiver stops without answering with a remove.
    EXPECT_EQ(
        program.exchange(R"({"address":"mediasink","action":"disconnect","data":{"sinkId":"sink-9100-1"}})"), Texts {});
    EXPECT_FALSE(program.sim().receiver(9100).streaming);
}

TEST(SimPacedStream, PacedStreamFlowsUntilRemoved)
{
    SimReceiverProfile profile = board();
    // Each entry's third number is its frame count: frames 0–1 are 5×3, frames 2–3 are 4×4, and
    // frame 4 loops back to 5×3.
    profile.stream.video = { { 5, 3, 2 }, { 4, 4, 2 } };
    profile.stream.audio = { { 8000, 1, 80, 3 } };
    profile.stream.intervalMs = 2;
    profile.stream.loop = true;
    SimProgram program({ profile });
    program.connect(9100);
    ASSERT_TRUE(program.sim().startStream(9100));
    // Runs on its own every 2 ms until at least ten frames and ten sound buffers have arrived.
    ASSERT_TRUE(program.waitForMedia(10, 10));
    program.sim().stopStream(9100);
    program.sim().settle(SimProgram::kWaitMs);
    // Everything the receiver sent arrived, and it sent nothing after the removal.
    EXPECT_EQ(program.videos().size(), program.sim().sentVideo(9100).size());
    EXPECT_EQ(program.audios().size(), program.sim().sentAudio(9100).size());
    EXPECT_NE(program.videos()[4].header.find(R"("width":5,"height":3)"), std::string::npos) << "the plan loops";
}
} // namespace
