/*
 * Tests the server's media sink manager and processor. Its "mediasink" texts create and remove
 * sinks reported to SinkWatcher. Video and sound frames injected on the hub's channels reach the
 * consumers attached to a sink. Outgoing calls send exact texts. MediaTail sits on the same
 * channels, so a frame reaching it shows the processor declined it. The sink "vs", its consumer,
 * the watcher and the tail are made once per process and shared, so tests drain logs with take()
 * before each checked step. A fixture with its own device and sink manager checks that a released
 * manager ignores creates, removals and frames.
 */
#include "FrameConsumer.h"
#include "SinkWatcher.h"
#include "StreamInjector.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/device/DeviceManager.h"
#include "cast/mediasink/MediaSinkProcessor_PC.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/SentTexts.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// The data is spliced in raw and must already be valid JSON.
std::string sinkText(const std::string& action, const std::string& data)
{
    return R"({"address":"mediasink","action":")" + action + R"(","data":)" + data + "}";
}

std::string create(const std::string& sinkId, const std::string& extraData = {})
{
    // The extraData key is always sent, empty by default. The sender is "tv1", which SinkWatcher
    // registers.
    return sinkText("create", R"({"sinkId":")" + sinkId + R"(","extraData":")" + extraData + R"(","deviceId":"tv1"})");
}

std::string remove(const std::string& sinkId)
{
    return sinkText("remove", R"({"deviceId":"tv1","sinkId":")" + sinkId + R"("})");
}

std::vector<std::string> none()
{
    return {};
}

// Behind the sink processor on the media channels: sees exactly the frames it did not take.
class MediaTail : public ZkTVideoMessageListener, public ZkTAudioMessageListener
{
public:
    static std::shared_ptr<MediaTail> instance()
    {
        static std::shared_ptr<MediaTail> tail;
        static std::once_flag once;
        std::call_once(once, [] {
            TestHub::server();
            tail = std::make_shared<MediaTail>();
            // Registered under the name "tail" on both the video and the sound channel.
            DiZazaDuviriCore::getInstance()->registVideoMessageListener("tail", tail);
            DiZazaDuviriCore::getInstance()->registAudioMessageListener("tail", tail);
        });
        return tail;
    }
    bool onZkTVideoMessage(
        const std::string& address, const std::string& action, const rapidjson::Value&, char*, char*, char*) override
    {
        // Records only address/action, since the tests need just the count of frames that reached
        // the tail.
        reached.add(address + "/" + action);
        return true;
    }
    bool onZkTAudioMessage(const std::string& address, const std::string& action, const rapidjson::Value&,
        std::vector<unsigned char>, int) override
    {
        reached.add(address + "/" + action);
        return true;
    }
    CallLog reached;
};

// The sink "vs" from "tv1" with one consumer attached, made once per process.
std::shared_ptr<FrameConsumer> streamConsumer()
{
    static std::shared_ptr<FrameConsumer> consumer;
    static std::once_flag once;
    std::call_once(once, [] {
        auto watcher = SinkWatcher::instance();
        MediaTail::instance();
        // Creates "vs" and attaches the consumer in both directions. The watcher's "added vs"
        // entry is then drained, so it never reaches an inbound case.
        TestHub::deliver(create("vs"));
        consumer = std::make_shared<FrameConsumer>();
        watcher->sink("vs")->addVideoStreamListener(consumer);
        watcher->sink("vs")->addAudioStreamListener(consumer);
        watcher->log.take();
    });
    return consumer;
}

std::string videoSums(int width, int height, int seed)
{
    // Rebuilds the exact planes that were injected, giving the sums the consumer must log.
    const auto planes = StreamInjector::planes(width, height, seed);
    return FrameConsumer::checksum(planes.y) + "/" + FrameConsumer::checksum(planes.u) + "/"
        + FrameConsumer::checksum(planes.v);
}

// One row of the media channels' table: a frame from the hub, what the consumer of "vs" must see, and whether
// the sink processor takes it.
struct StreamCase
{
    std::string name;
    bool video = true;
    std::string header;
    // Frame size (video) or byte count (sound); the pattern seed is fixed.
    int width = 0;
    int height = 0;
    std::vector<std::string> calls;
    // When false, the tail must see the frame exactly once.
    bool taken = true;
};

constexpr int kSeed = 5;

// Lets gtest print a case as its header text.
void PrintTo(const StreamCase& stream, std::ostream* out)
{
    *out << stream.header;
}

class MediaSinkStreams : public testing::TestWithParam<StreamCase>
{
};

TEST_P(MediaSinkStreams, ReachTheAttachedConsumerAsGiven)
{
    const auto& row = GetParam();
    auto consumer = streamConsumer();
    auto tail = MediaTail::instance();
    consumer->log.take();
    // Drains both logs so only this frame's effects are compared.
    tail->reached.take();
    if (row.video) {
        StreamInjector::video(row.header, StreamInjector::planes(row.width, row.height, kSeed));
    } else {
        // For sound rows, width is the byte count.
        StreamInjector::audio(row.header, StreamInjector::pcm(size_t(row.width), kSeed));
    }
    ASSERT_TRUE(StreamInjector::settle());
    EXPECT_EQ(consumer->log.take(), row.calls);
    EXPECT_EQ(tail->reached.take().size(), row.taken ? 0u : 1u);
}

const auto pcmSum = [](size_t length) { return FrameConsumer::checksum(StreamInjector::pcm(length, kSeed)); };

// A text-typed format, a missing sinkId, an unknown sink or another action reaches no consumer,
// yet the processor still takes the frame. Only another module reaches the tail. A channel written
// as 2.0 is refused, while an empty sound buffer is still delivered with length 0.
INSTANTIATE_TEST_SUITE_P(MediaSink, MediaSinkStreams,
    testing::Values(StreamCase { "VideoFrame", true, StreamInjector::videoHeader("vs", 4, 2, 3), 4, 2,
                        { "video vs 4x2 f3 " + videoSums(4, 2, kSeed) } },
        StreamCase { "VideoOddSize", true, StreamInjector::videoHeader("vs", 5, 3), 5, 3,
            { "video vs 5x3 f0 " + videoSums(5, 3, kSeed) } },
        StreamCase { "VideoFormatAsText", true,
            R"({"address":"mediasink","action":"stream","data":{"sinkId":"vs","format":"0","width":2,"height":2}})", 2,
            2, none() },
        StreamCase { "VideoWithoutSinkId", true,
            R"({"address":"mediasink","action":"stream","data":{"format":0,"width":2,"height":2}})", 2, 2, none() },
        StreamCase { "VideoForUnknownSink", true, StreamInjector::videoHeader("nobody", 2, 2), 2, 2, none() },
        StreamCase { "VideoOtherAction", true,
            R"({"address":"mediasink","action":"frame","data":{"sinkId":"vs","format":0,"width":2,"height":2}})", 2, 2,
            none() },
        StreamCase { "VideoOtherModule", true,
            R"({"address":"mediasource","action":"stream","data":{"sinkId":"vs","format":0,"width":2,"height":2}})", 2,
            2, none(), false },
        StreamCase { "SoundBuffer", false, StreamInjector::audioHeader("vs", 2, 48000), 8, 0,
            { "audio vs 2ch 48000Hz 8 " + pcmSum(8) } },
        StreamCase { "SoundEmptyBuffer", false, StreamInjector::audioHeader("vs", 1, 44100), 0, 0,
            { "audio vs 1ch 44100Hz 0 " + pcmSum(0) } },
        StreamCase { "SoundChannelAsFraction", false,
            R"({"address":"mediasink","action":"stream","data":{"sinkId":"vs","channel":2.0,"sampleRate":48000}})", 8,
            0, none() },
        StreamCase { "SoundWithoutSampleRate", false,
            R"({"address":"mediasink","action":"stream","data":{"sinkId":"vs","channel":2}})", 8, 0, none() },
        StreamCase { "SoundForUnknownSink", false, StreamInjector::audioHeader("nobody", 2, 48000), 8, 0, none() },
        StreamCase { "SoundOtherAction", false,
            R"({"address":"mediasink","action":"pcm","data":{"sinkId":"vs","channel":2,"sampleRate":48000}})", 8, 0,
            none() },
        StreamCase { "SoundOtherModule", false,
            R"({"address":"device","action":"stream","data":{"sinkId":"vs","channel":2,"sampleRate":48000}})", 8, 0,
            none(), false }),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

class MediaSinkInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(MediaSinkInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(SinkWatcher::instance()->log);
}

// A create needs a string sinkId and the deviceId of a registered device. vtype and extraData are
// optional but must be strings. The sender part, e.g. "tv1|2|Hall", comes from the device
// registration, not from the create text.
INSTANTIATE_TEST_SUITE_P(MediaSink, MediaSinkInbound,
    testing::Values(InboundCase { "CreateWithAllKeys",
                        sinkText("create", R"({"sinkId":"in1","vtype":"camera","extraData":"x=1","deviceId":"tv1"})"),
                        { "added in1|camera|x=1|tv1|2|Hall" } },
        InboundCase { "CreateWithoutOptionalKeys", sinkText("create", R"({"sinkId":"in2","deviceId":"tv1"})"),
            { "added in2|||tv1|2|Hall" } },
        InboundCase {
            "CreateFromUnregisteredSender", sinkText("create", R"({"sinkId":"in3","deviceId":"stranger"})"), none() },
        InboundCase { "CreateWithoutSinkId", sinkText("create", R"({"deviceId":"tv1"})"), none() },
        InboundCase { "CreateWithoutDeviceId", sinkText("create", R"({"sinkId":"in4"})"), none() },
        InboundCase { "CreateWithSinkIdAsNumber", sinkText("create", R"({"sinkId":4,"deviceId":"tv1"})"), none() },
        InboundCase {
            "CreateWithTypeAsNumber", sinkText("create", R"({"sinkId":"in5","vtype":1,"deviceId":"tv1"})"), none() },
        InboundCase { "CreateWithDataNotAnObject", sinkText("create", R"(["in6","tv1"])"), none() },
        InboundCase { "RemoveOfUnknownSink", remove("never-created"), none() },
        InboundCase { "RemoveWithoutDeviceId", sinkText("remove", R"({"sinkId":"in1"})"), none() },
        InboundCase { "UnknownAction", sinkText("update", R"({"sinkId":"in1","deviceId":"tv1"})"), none() },
        InboundCase { "OtherModule",
            R"({"address":"mediaSink","action":"create","data":{"sinkId":"x","deviceId":"tv1"}})", none(), false }),
    InboundCase::testName);

class MediaSinkOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(MediaSinkOutbound, SendsExactlyTheText)
{
    GetParam().check();
}

std::shared_ptr<MediaSinkManager_PC> sinks()
{
    TestHub::server();
    // Sets up the hub server first, then fetches the singleton's sink manager.
    return DiZazaDuviri::getInstance()->getMediaSinkManager();
}

// closeMediaSink sends "disconnect" even for a sink that was never created.
INSTANTIATE_TEST_SUITE_P(MediaSink, MediaSinkOutbound,
    testing::Values(OutboundCase { "KeyFrame", [] { sinks()->reuqestKeyFrame("s9"); },
                        { R"({"address":"mediasink","action":"request_keyframe","data":{"sinkId":"s9"}})" } },
        OutboundCase { "CloseOfUnknownSink", [] { sinks()->closeMediaSink("never-created"); },
            { R"({"address":"mediasink","action":"disconnect","data":{"sinkId":"never-created"}})" } }),
    OutboundCase::testName);

std::shared_ptr<FrameConsumer> attach(const std::shared_ptr<MediaSink_PC>& sink)
{
    auto consumer = std::make_shared<FrameConsumer>();
    // Attaches one consumer to both video and sound.
    sink->addVideoStreamListener(consumer);
    sink->addAudioStreamListener(consumer);
    return consumer;
}

void sendFrames(const std::string& sinkId)
{
    // The channels run on threads of their own: one at a time keeps the log in order.
    StreamInjector::video(StreamInjector::videoHeader(sinkId, 2, 2), StreamInjector::planes(2, 2, 1));
    ASSERT_TRUE(StreamInjector::settle());
    StreamInjector::audio(StreamInjector::audioHeader(sinkId, 2, 48000), StreamInjector::pcm(4, 1));
    ASSERT_TRUE(StreamInjector::settle());
}

std::vector<std::string> bothFrames(const std::string& sinkId)
{
    // Same order as sendFrames: video first, then sound.
    return { "video " + sinkId + " 2x2 f0 " + videoSums(2, 2, 1),
        "audio " + sinkId + " 2ch 48000Hz 4 " + FrameConsumer::checksum(StreamInjector::pcm(4, 1)) };
}

// A create reusing an id reports the old sink removed before the new one is added. The old sink's
// consumer gets nothing afterwards.
TEST(MediaSink, SecondCreateWithTheSameIdRemovesTheFirstSinkThenAddsTheNewOne)
{
    auto watcher = SinkWatcher::instance();
    watcher->log.take();
    TestHub::deliver(create("dup", "first"));
    auto first = watcher->sink("dup");
    auto firstConsumer = attach(first);
    TestHub::deliver(create("dup", "second"));
    auto second = watcher->sink("dup");
    // sink() returns the newest sink under an id, so the two pointers must differ.
    ASSERT_NE(first, second);
    EXPECT_EQ(watcher->log.take(),
        (std::vector<std::string> {
            "added dup||first|tv1|2|Hall", "removed dup||first|tv1|2|Hall", "added dup||second|tv1|2|Hall" }));

    auto secondConsumer = attach(second);
    sendFrames("dup");
    EXPECT_TRUE(firstConsumer->log.take().empty());
    EXPECT_EQ(secondConsumer->log.take(), bothFrames("dup"));
}

TEST(MediaSink, RemoveWithAnyDeviceIdEndsTheStreamOnce)
{
    auto watcher = SinkWatcher::instance();
    TestHub::deliver(create("rm"));
    auto consumer = attach(watcher->sink("rm"));
    sendFrames("rm");
    EXPECT_EQ(consumer->log.take(), bothFrames("rm"));

    watcher->log.take();
    // A remove naming another deviceId still removes the sink. The removal is logged with the
    // original sender "tv1", and the second remove finds nothing.
    TestHub::deliver(sinkText("remove", R"({"deviceId":"someone-else","sinkId":"rm"})"));
    TestHub::deliver(remove("rm"));
    EXPECT_EQ(watcher->log.take(), std::vector<std::string> { "removed rm|||tv1|2|Hall" });
    sendFrames("rm");
    EXPECT_TRUE(consumer->log.take().empty());
}

TEST(MediaSink, CloseSendsDisconnectAndForgetsTheSinkWithoutTellingTheListeners)
{
    auto watcher = SinkWatcher::instance();
    TestHub::deliver(create("cl"));
    auto consumer = attach(watcher->sink("cl"));
    watcher->log.take();
    // After closing, frames for "cl" reach no consumer, and a later remove finds no sink to
    // report.
    EXPECT_EQ(SentTexts::during([] { sinks()->closeMediaSink("cl"); }),
        std::vector<std::string> { R"({"address":"mediasink","action":"disconnect","data":{"sinkId":"cl"}})" });
    sendFrames("cl");
    TestHub::deliver(remove("cl"));
    EXPECT_TRUE(consumer->log.take().empty());
    EXPECT_TRUE(watcher->log.take().empty());
}

TEST(MediaSink, DetachingStopsOnlyThatConsumerAndDirection)
{
    auto watcher = SinkWatcher::instance();
    TestHub::deliver(create("det"));
    auto sink = watcher->sink("det");
    auto twice = attach(sink);
    // Video is attached twice, so each video frame is logged twice but sound only once.
    sink->addVideoStreamListener(twice);
    auto other = attach(sink);

    sendFrames("det");
    const auto frames = bothFrames("det");
    EXPECT_EQ(twice->log.take(), (std::vector<std::string> { frames[0], frames[0], frames[1] }));
    EXPECT_EQ(other->log.take(), frames);

    // One removal takes every attachment of that consumer, and only in that direction.
    sink->removeVideoStreamListener(twice);
    sendFrames("det");
    EXPECT_EQ(twice->log.take(), std::vector<std::string> { frames[1] });
    EXPECT_EQ(other->log.take(), frames);

    // Releasing the sink cuts off every consumer in both directions.
    sink->release();
    sendFrames("det");
    EXPECT_TRUE(twice->log.take().empty());
    EXPECT_TRUE(other->log.take().empty());
}

// A manager of its own, fed directly as the processor would feed it.
class ReleasedSinkManager : public testing::Test
{
protected:
    void SetUp() override
    {
        TestHub::server();
        // Registers "d1" with type 1 and name "Desk", so creates from "d1" are accepted and
        // described as "d1|1|Desk".
        devices_->addDevice(Device("d1", 1, "Desk", "pc"));
        manager_->addMediaSinkListener(watcher_);
    }

    MediaSinkInfo info(const std::string& sinkId)
    {
        // Only the sinkId is set, so vtype and extraData stay empty in the description.
        MediaSinkInfo info;
        info.sinkId = sinkId;
        return info;
    }

    std::shared_ptr<DeviceManager> devices_ = std::make_shared<DeviceManager>();
    // Built on the fixture's own device manager, apart from the server's.
    std::shared_ptr<MediaSinkManager_PC> manager_ = std::make_shared<MediaSinkManager_PC>(devices_);
    std::shared_ptr<SinkWatcher> watcher_ = std::make_shared<SinkWatcher>();
};

TEST_F(ReleasedSinkManager, IgnoresCreatesAndFindsNoSinkAfterRelease)
{
    manager_->onMediaSinkCreate("d1", info("a"));
    EXPECT_EQ(watcher_->log.take(), std::vector<std::string> { "added a|||d1|1|Desk" });
    auto consumer = attach(watcher_->sink("a"));

    manager_->release();
    // The device manager is dropped as well; every call after this must still leave all logs
    // empty.
    devices_.reset();
    // A listener added afterwards shows that the create itself is ignored, not merely unheard.
    auto late = std::make_shared<SinkWatcher>();
    manager_->addMediaSinkListener(late);
    manager_->onMediaSinkCreate("d1", info("b"));
    manager_->onMediaSinkRemove("d1", "a");
    auto planes = StreamInjector::planes(2, 2, 0);
    manager_->onMediaSinkVideo("a", VideoFrameInfo { 2, 2, 0, planes.y.data(), planes.u.data(), planes.v.data() });
    // An empty sound buffer for "a" must reach no consumer once the manager is released.
    manager_->onMediaSinkAudio("a", AudioFrameInfo { 2, 48000, 0, {} });
    EXPECT_TRUE(late->log.take().empty());
    EXPECT_TRUE(watcher_->log.take().empty());
    EXPECT_TRUE(consumer->log.take().empty());
}

TEST(MediaSinkProcessor, TakesItsOwnModuleAndDropsItWhileNoListenerIsSet)
{
    // A processor with no listener still claims "mediasink" texts and frames on all three channels
    // and drops them. It declines any other module.
    auto processor = std::make_shared<MediaSinkProcessor_PC>();
    rapidjson::Document data;
    data.Parse(R"({"sinkId":"s","deviceId":"tv1","format":0,"width":2,"height":2,"channel":1,"sampleRate":8000})");
    char plane[4] = {};
    EXPECT_TRUE(processor->onZkTMessage("mediasink", "create", data, ""));
    EXPECT_TRUE(processor->onZkTVideoMessage("mediasink", "stream", data, plane, plane, plane));
    EXPECT_TRUE(processor->onZkTAudioMessage("mediasink", "stream", data, {}, 0));
    EXPECT_FALSE(processor->onZkTMessage("mirro", "create", data, ""));
    EXPECT_FALSE(processor->onZkTVideoMessage("mirro", "stream", data, plane, plane, plane));
    EXPECT_FALSE(processor->onZkTAudioMessage("mirro", "stream", data, {}, 0));
}

} // namespace
