/*
 * Unit tests of the bridge core: how onMessage accepts or rejects envelope texts, the order in
 * which message listeners are offered an item, what becomes of sends before init and after
 * shutdown, and the size checks on video planes and audio buffers. Most tests call the bridge's
 * entry points directly on a stack instance; those needing delivery threads or outgoing traffic
 * select the recording hub before init and wait on it.
 */
#include "CountingListener.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkEnvelope.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/record/RecordingHub.h"
#include "support/TestHub.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// One envelope text and whether a registered listener should be offered it.
struct ReadCase
{
    const char* name;
    std::string text;
    bool offered;
};

// Prints only the case name, keeping gtest's parameter output short.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnvelopeReading : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(EnvelopeReading, OffersOnlyCompleteEnvelopes)
{
    DiZazaDuviriCore bridge;
    auto listener = std::make_shared<CountingListener>();
    // Registered under "any" yet expected to see texts for other addresses, so the registration
    // key does not filter what is offered.
    bridge.registeMessageListener("any", listener);
    bridge.onMessage(GetParam().text);
    EXPECT_EQ(listener->texts.size(), GetParam().offered ? 1u : 0u);
}

// Puts depth opening then depth closing brackets in data; nested(2) gives
// {"address":"a","action":"b","data":[[]]}.
std::string nested(int depth)
{
    return R"({"address":"a","action":"b","data":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Accepted: any data type, extra top-level keys, and a text ending at an embedded NUL, where
// reading stops. Rejected: non-object roots, a missing data key, a non-string address or action,
// comments and trailing commas, nesting past kMaxDepth, and kMaxTextBytes characters in one string
// plus the envelope around it.
const ReadCase kReadCases[] = {
    { "Complete", R"({"address":"mirro","action":"request","data":{}})", true },
    { "DataNotObjectStillOffered", R"({"address":"mirro","action":"request","data":5})", true },
    { "ExtraTopLevelMembersIgnored", R"({"x":1,"address":"m","action":"a","data":{},"y":2})", true },
    { "Array", R"([{"address":"mirro","action":"request","data":{}}])", false },
    { "NotJson", "hello", false },
    { "Empty", "", false },
    { "MissingData", R"({"address":"mirro","action":"request"})", false },
    { "NumericAddress", R"({"address":5,"action":"request","data":{}})", false },
    { "NumericAction", R"({"address":"mirro","action":true,"data":{}})", false },
    { "TrailingComma", R"({"address":"mirro","action":"request","data":{},})", false },
    { "Comment", R"({"address":"mirro",/*c*/"action":"request","data":{}})", false },
    { "EndsAtNul", std::string(R"({"address":"m","action":"a","data":{}})") + std::string(1, '\0') + "junk", true },
    { "CutAtNul", std::string(R"({"address":"m",)") + std::string(1, '\0') + R"("action":"a","data":{}})", false },
    { "NestedWithinLimit", nested(ZkEnvelope::kMaxDepth - 1), true },
    { "NestedTooDeep", nested(100000), false },
    { "Oversize",
        R"({"address":"m","action":"a","data":{"s":")" + std::string(ZkEnvelope::kMaxTextBytes, 'x') + R"("}})",
        false },
};

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeReading, ::testing::ValuesIn(kReadCases),
    [](const auto& info) { return std::string(info.param.name); });

// Refusing and taking each see the text once and last never does, and the raw text reaches the
// listener unchanged.
TEST(Bridge, OffersInRegistrationOrderUntilTaken)
{
    DiZazaDuviriCore bridge;
    auto refusing = std::make_shared<CountingListener>(false);
    auto taking = std::make_shared<CountingListener>(true);
    auto last = std::make_shared<CountingListener>(true);
    bridge.registeMessageListener("a", refusing);
    bridge.registeMessageListener("b", taking);
    bridge.registeMessageListener("c", last);

    const std::string text = R"({"address":"mirro","action":"request","data":{"k":1}})";
    bridge.onMessage(text);

    ASSERT_EQ(refusing->texts.size(), 1u);
    ASSERT_EQ(taking->texts.size(), 1u);
    EXPECT_EQ(taking->texts[0], "mirro/request");
    EXPECT_EQ(taking->raws[0], text);
    EXPECT_TRUE(last->texts.empty());
}

// Unregistering by pointer drops both of twice's entries and leaves other in place.
TEST(Bridge, UnregisterRemovesEveryEntryOfTheListener)
{
    DiZazaDuviriCore bridge;
    auto twice = std::make_shared<CountingListener>(false);
    auto other = std::make_shared<CountingListener>(false);
    bridge.registeMessageListener("a", twice);
    bridge.registeMessageListener("b", other);
    bridge.registeMessageListener("a", twice);
    bridge.unRegisterMessageListener(twice);

    bridge.onMessage(R"({"address":"m","action":"a","data":{}})");
    EXPECT_TRUE(twice->texts.empty());
    EXPECT_EQ(other->texts.size(), 1u);
}

// Neither send is held for later: once the hub exists only the later text arrives and no media is
// recorded.
TEST(Bridge, SendsBeforeInitAreDroppedNotQueued)
{
    DiZazaDuviriCore bridge;
    const char bytes[4] = { 1, 2, 3, 4 };
    bridge.sendMessage(R"({"address":"m","action":"a","data":{}})");
    bridge.sendMediaData("{}", bytes, 4);

    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
    bridge.init();
    auto hub = RecordingHub::current();
    ASSERT_TRUE(hub);
    bridge.sendMessage("after");
    ASSERT_TRUE(hub->waitForTextCount(1, TestHub::kWaitMs));
    EXPECT_EQ(hub->texts(), std::vector<std::string> { "after" });
    EXPECT_EQ(hub->mediaCount(), 0u);
    bridge.shutdown();
}

TEST(Bridge, MediaBufferIsCopiedBeforeSendReturns)
{
    DiZazaDuviriCore bridge;
    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
    bridge.init();
    auto hub = RecordingHub::current();
    std::vector<char> buffer { 'a', 'b', 'c' };
    bridge.sendMediaData(R"({"address":"mediasource"})", buffer.data(), int(buffer.size()));
    // Overwritten right after the call; the hub must still record a, b, c.
    buffer.assign(3, 'z');
    ASSERT_TRUE(hub->waitForMediaCount(1, TestHub::kWaitMs));
    EXPECT_EQ(hub->media()[0].bytes, (std::vector<char> { 'a', 'b', 'c' }));
    EXPECT_EQ(hub->media()[0].descriptor, R"({"address":"mediasource"})");
    bridge.shutdown();
}

// Builds a mediasink stream header in which only width and height vary.
std::string videoHeader(int width, int height)
{
    return R"({"address":"mediasink","action":"stream","data":{"sinkId":"s","format":0,"width":)"
        + std::to_string(width) + R"(,"height":)" + std::to_string(height) + "}}";
}

struct VideoCase
{
    const char* name;
    std::string header;
    int yLength;
    int uLength;
    int vLength;
    bool offered;
};

void PrintTo(const VideoCase& c, std::ostream* os)
{
    *os << c.name;
}

class VideoPlanes : public ::testing::TestWithParam<VideoCase>
{
};

TEST_P(VideoPlanes, OfferedOnlyWhenPlanesCoverTheFrame)
{
    DiZazaDuviriCore bridge;
    auto listener = std::make_shared<CountingListener>();
    bridge.registVideoMessageListener("mediasink", listener);
    const auto& c = GetParam();
    // Each plane gets at least one byte so data() points at real storage even in the zero and
    // negative length cases; the lengths passed to the bridge are the case's own.
    std::vector<char> y(std::max(c.yLength, 1), 'y'), u(std::max(c.uLength, 1), 'u'), v(std::max(c.vLength, 1), 'v');
    bridge.onVideoStream(c.header, y.data(), c.yLength, u.data(), c.uLength, v.data(), c.vLength);
    EXPECT_EQ(listener->videoFirstBytes.size(), c.offered ? 1u : 0u);
}

// A frame needs width*height luma bytes and, per chroma plane, the halves rounded up and
// multiplied: 4x2 needs 8 and 2x1=2, 5x3 needs 15 and 3x2=6. Longer planes pass; zero or negative
// sizes, a product that would overflow, a header without size or not JSON, and a negative length
// fail.
const VideoCase kVideoCases[] = {
    { "Exact", videoHeader(4, 2), 8, 2, 2, true },
    { "OddSizeRoundsChromaUp", videoHeader(5, 3), 15, 6, 6, true },
    { "OddSizeShortChroma", videoHeader(5, 3), 15, 4, 6, false },
    { "ShortLuma", videoHeader(4, 2), 7, 2, 2, false },
    { "ShortV", videoHeader(4, 2), 8, 2, 1, false },
    { "Longer planes are fine", videoHeader(4, 2), 100, 100, 100, true },
    { "ZeroWidth", videoHeader(0, 2), 8, 2, 2, false },
    { "NegativeHeight", videoHeader(4, -2), 8, 2, 2, false },
    { "HugeSizeWouldOverflow", videoHeader(2000000000, 2000000000), 8, 2, 2, false },
    { "NoSizeInHeader", R"({"address":"mediasink","action":"stream","data":{"sinkId":"s"}})", 8, 2, 2, false },
    { "HeaderNotJson", "nope", 8, 2, 2, false },
    { "NegativeLength", videoHeader(4, 2), -1, 2, 2, false },
};

// gtest names allow only letters, digits and underscore, so every other character becomes '_',
// e.g. Longer_planes_are_fine; the unsigned char cast keeps isalnum defined for negative char
// values.
INSTANTIATE_TEST_SUITE_P(Cases, VideoPlanes, ::testing::ValuesIn(kVideoCases), [](const auto& info) {
    std::string name = info.param.name;
    for (auto& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
});

TEST(Bridge, SoundBuffersAreCopiedAndBadLengthsDropped)
{
    DiZazaDuviriCore bridge;
    auto listener = std::make_shared<CountingListener>();
    bridge.registAudioMessageListener("mediasink", listener);
    const std::string header = R"({"address":"mediasink","action":"stream","data":{"sinkId":"s"}})";
    const char bytes[6] = { 1, 2, 3, 4, 5, 6 };

    // Only the first three calls are offered: a zero length with or without a pointer gives an
    // empty buffer, while a negative length, a null pointer with a positive length, more than
    // kMaxAudioBytes and a header that is not JSON are dropped.
    bridge.onAudioStream(header, bytes, 6);
    bridge.onAudioStream(header, bytes, 0);
    bridge.onAudioStream(header, nullptr, 0);
    bridge.onAudioStream(header, bytes, -4);
    bridge.onAudioStream(header, nullptr, 12);
    bridge.onAudioStream(header, bytes, DiZazaDuviriCore::kMaxAudioBytes + 1);
    bridge.onAudioStream("not json", bytes, 6);

    EXPECT_EQ(listener->audioSizes, (std::vector<int> { 6, 0, 0 }));
    EXPECT_EQ(listener->audioLengths, (std::vector<int> { 6, 0, 0 }));
}

TEST(Bridge, DeliversFromTheDeviceThreadsEndToEnd)
{
    DiZazaDuviriCore bridge;
    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
    bridge.init();
    auto hub = RecordingHub::current();
    auto listener = std::make_shared<CountingListener>();
    bridge.registeMessageListener("m", listener);
    bridge.registVideoMessageListener("m", listener);
    bridge.registAudioMessageListener("m", listener);

    // Injected at the hub rather than by calling onMessage directly; waitDelivered then waits for
    // all three items.
    hub->injectText(R"({"address":"m","action":"a","data":{}})");
    // A 2x2 frame needs exactly 4 luma bytes and one byte per chroma plane.
    hub->injectVideo(videoHeader(2, 2), { 'Y', 'Y', 'Y', 'Y' }, { 'U' }, { 'V' });
    hub->injectAudio(R"({"address":"m","action":"a","data":{}})", { 1, 2 });
    ASSERT_TRUE(hub->waitDelivered(TestHub::kWaitMs));

    EXPECT_EQ(listener->texts, std::vector<std::string> { "m/a" });
    EXPECT_EQ(listener->videoFirstBytes, std::vector<char> { 'Y' });
    EXPECT_EQ(listener->audioSizes, std::vector<int> { 2 });
    bridge.shutdown();
}

} // namespace

namespace {

TEST(Bridge, NoDeliveryAfterShutdownReturns)
{
    DiZazaDuviriCore bridge;
    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
    bridge.init();
    auto hub = RecordingHub::current();
    auto listener = std::make_shared<CountingListener>();
    bridge.registeMessageListener("m", listener);
    // A burst of 2000 texts so shutdown can come while deliveries are under way.
    for (int i = 0; i < 2000; ++i) {
        hub->injectText(R"({"address":"m","action":"a","data":{}})");
    }
    bridge.shutdown();
    // Read after shutdown has returned; the remaining checks compare against it.
    const size_t seen = listener->textCount();
    // Injection after shutdown goes nowhere, and the channel threads are gone: the count cannot move.
    hub->injectText(R"({"address":"m","action":"a","data":{}})");
    EXPECT_TRUE(hub->waitDelivered(100));
    EXPECT_EQ(listener->textCount(), seen);
    // texts() stays empty because this is the only send in the test and it comes after shutdown.
    bridge.sendMessage("dropped after shutdown");
    EXPECT_EQ(hub->texts().size(), 0u);
}

} // namespace
