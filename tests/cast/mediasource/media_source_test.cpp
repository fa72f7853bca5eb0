/*
 * Checks how inbound "mediasource" texts reach registered media sources, and how the manager and
 * the processor treat their sources and their listener. Most tests use the shared server:
 * serverLog registers two logging sources on the singleton's manager once, then each case delivers
 * a text built by source() and compares the entries left in the log. Other tests build a manager
 * or processor of their own, so they never touch the server's table. The capture test runs a real
 * thread that keeps sending buffers while the message thread stops it, and it fails on a timeout
 * if the two wait on each other.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/mediasource/MediaSourceManager_PC.h"
#include "cast/mediasource/MediaSourceProcessor_PC.h"
#include "support/InboundCase.h"
#include "support/TestHub.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A source that only logs what it is asked to do, as "<name> start".
class LoggingSource : public MediaSource_PC
{
public:
    LoggingSource(CallLog& log, std::string name)
        : log_(log)
        , name_(std::move(name))
    {
    }
    // Returns the name it was given, so one class can act as any registered type.
    std::string getType() override { return name_; }
    std::string constructSendJson() override { return "{}"; }
    void start() override { log_.add(name_ + " start"); }
    void stop() override { log_.add(name_ + " stop"); }
    void pause() override { log_.add(name_ + " pause"); }
    void resume() override { log_.add(name_ + " resume"); }

private:
    // Held by reference, so the log must outlive the source; serverLog keeps its log static for
    // this reason.
    CallLog& log_;
    std::string name_;
};

// A source with a capture thread of its own, like the real ones: start launches it, stop joins it. Its buffers
// leave through sendDataMessage while stop may be waiting on the hub's message thread.
class CapturingSource : public MediaSource_PC
{
public:
    // Joins the capture thread before the std::thread member is destroyed, because destroying a
    // joinable std::thread calls std::terminate.
    ~CapturingSource() override { stop(); }
    std::string getType() override { return "capture"; }
    std::string constructSendJson() override
    {
        return R"({"address":"mediasource","action":"stream","data":{"type":"capture"}})";
    }
    void start() override
    {
        // A start while the thread still exists does nothing, so repeated start texts never launch
        // a second thread or assign over a joinable one.
        if (thread_.joinable()) {
            return;
        }
        running_ = true;
        thread_ = std::thread([this] {
            // Each pass sends the same 64 zero bytes, and the test checks that size on the last
            // media sent.
            const char buffer[64] = {};
            while (running_) {
                sendDataMessage(buffer, sizeof(buffer));
            }
        });
    }
    void stop() override
    {
        // Cleared before the join so the loop sees it and ends; the joinable() check makes a
        // second stop, or the destructor after a stop, do nothing.
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    void pause() override { }
    void resume() override { }

private:
    // Atomic because start and stop write it on one thread while the loop reads it on another.
    std::atomic<bool> running_ { false };
    std::thread thread_;
};

std::shared_ptr<MediaSourceManager_PC> sources()
{
    // Called first with its result unused, and only then is the manager read from the DiZazaDuviri
    // singleton shared by the server's tests.
    TestHub::server();
    return DiZazaDuviri::getInstance()->getMediaSourceManager();
}

// The server's table with logging sources for "playout" and "screen", registered once per process.
CallLog& serverLog()
{
    // Static because the logging sources keep a reference to it and stay registered on the server
    // for the rest of the process.
    static CallLog log;
    static std::once_flag once;
    std::call_once(once, [] {
        sources()->registerMediaSource("playout", std::make_shared<LoggingSource>(log, "playout"));
        sources()->registerMediaSource("screen", std::make_shared<LoggingSource>(log, "screen"));
        // Clears whatever the registrations logged, so a test sees only entries caused by its own
        // text.
        log.take();
    });
    return log;
}

std::string source(const std::string& action, const std::string& data)
{
    // For example, source("stop", R"({"type":"playout"})") gives
    // {"address":"mediasource","action":"stop","data":{"type":"playout"}}.
    return R"({"address":"mediasource","action":")" + action + R"(","data":)" + data + "}";
}

class MediaSourceInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(MediaSourceInbound, ReachesTheSourcesAsGiven)
{
    GetParam().check(serverLog());
}

// Only a registered type given as a string reaches a source: "camera", a missing type and the
// number 1 reach nothing. The trailing false goes with the declined createsource that has a type,
// and with "mediaSource", whose capital S makes it a different address.
INSTANTIATE_TEST_SUITE_P(MediaSource, MediaSourceInbound,
    testing::Values(InboundCase { "StartScreen", source("start", R"({"type":"screen"})"), { "screen start" } },
        InboundCase { "StopPlayout", source("stop", R"({"type":"playout"})"), { "playout stop" } },
        InboundCase { "StartOfAnUnregisteredType", source("start", R"({"type":"camera"})"), {} },
        InboundCase { "StartWithoutType", source("start", "{}"), {} },
        InboundCase { "StopWithTypeAsNumber", source("stop", R"({"type":1})"), {} },
        InboundCase { "CreateSourceWithTypeIsDeclined", source("createsource", R"({"type":"screen"})"), {}, false },
        InboundCase { "CreateSourceWithoutTypeIsTaken", source("createsource", "{}"), {} },
        InboundCase { "CreateSourceWithDataNotAnObject", source("createsource", R"(["type"])"), {} },
        InboundCase { "UnknownAction", source("pause", R"({"type":"screen"})"), {} },
        InboundCase {
            "OtherModule", R"({"address":"mediaSource","action":"start","data":{"type":"screen"}})", {}, false }),
    InboundCase::testName);

TEST(MediaSource, RepeatedStartReachesTheSourceEachTime)
{
    auto& log = serverLog();
    // Clears entries that earlier tests left on the shared log.
    log.take();
    TestHub::deliver(source("start", R"({"type":"playout"})"));
    TestHub::deliver(source("start", R"({"type":"playout"})"));
    // Nothing is deduplicated: two start texts make two start calls.
    EXPECT_EQ(log.take(), (std::vector<std::string> { "playout start", "playout start" }));
}

TEST(MediaSource, RegisteringATypeAgainStopsTheEarlierSourceAndRoutesToTheNewOne)
{
    CallLog log;
    auto manager = std::make_shared<MediaSourceManager_PC>();
    auto first = std::make_shared<LoggingSource>(log, "first");
    manager->registerMediaSource("playout", first);
    EXPECT_TRUE(log.take().empty());
    // Trace: "first stop" comes from this replacement and "second start" from start("playout").
    // stop("screen") adds nothing because this manager has no "screen" source.
    manager->registerMediaSource("playout", std::make_shared<LoggingSource>(log, "second"));
    manager->start("playout");
    manager->stop("screen");
    EXPECT_EQ(log.take(), (std::vector<std::string> { "first stop", "second start" }));

    // The same object again: stopped, then kept.
    auto second = std::make_shared<LoggingSource>(log, "third");
    manager->registerMediaSource("screen", second);
    // Registering the same object again still stops it first, which gives "third stop" before
    // start's "third start".
    manager->registerMediaSource("screen", second);
    manager->start("screen");
    EXPECT_EQ(log.take(), (std::vector<std::string> { "third stop", "third start" }));
}

TEST(MediaSource, CaptureThreadsStartAndStopOnTheMessageThreadWithoutWaitingForIt)
{
    auto hub = TestHub::server();
    auto capture = std::make_shared<CapturingSource>();
    // Registered on the server's shared manager, so "capture" stays in that table after this test
    // ends.
    sources()->registerMediaSource("capture", capture);

    const uint64_t before = hub->mediaCount();
    TestHub::deliver(source("start", R"({"type":"capture"})"));
    // Waits for at least 100 buffers beyond the count taken before start, which shows the thread
    // runs and its buffers reach the hub.
    ASSERT_TRUE(hub->waitForMediaCount(before + 100, TestHub::kWaitMs));
    // Stop joins the capture thread on the message thread while that thread keeps handing over buffers.
    TestHub::deliver(source("stop", R"({"type":"capture"})"));
    ASSERT_TRUE(hub->waitDelivered(TestHub::kWaitMs)) << "stopping a capture source deadlocked";

    const uint64_t stoppedAt = hub->mediaCount();
    // This second stop finds no joinable thread, and the count read before it must be unchanged
    // afterwards.
    TestHub::deliver(source("stop", R"({"type":"capture"})"));
    EXPECT_EQ(hub->mediaCount(), stoppedAt) << "nothing is sent once stop has returned";
    // The last media carries this source's own descriptor and its 64-byte buffer.
    EXPECT_EQ(hub->media().back().descriptor, capture->constructSendJson());
    EXPECT_EQ(hub->media().back().bytes.size(), 64u);
}

class CountingSourceListener : public ZkMediaSourceProcessorListener
{
public:
    // The log is public so the test can read it; start and stop receive the type string exactly as
    // parsed.
    void start(std::string type) override { log.add("start " + type); }
    void stop(std::string type) override { log.add("stop " + type); }
    void release() override { log.add("release"); }
    CallLog log;
};

TEST(MediaSourceProcessor, ReleaseReleasesItsListenerOnceAndThenTakesMessagesUnheard)
{
    auto processor = std::make_shared<MediaSourceProcessor_PC>();
    auto listener = std::make_shared<CountingSourceListener>();
    processor->setMediaSourceProcessorListener(listener);
    rapidjson::Document data;
    data.Parse(R"({"type":"screen"})");
    // A start with a type reaches the listener as "start screen".
    EXPECT_TRUE(processor->onZkTMessage("mediasource", "start", data, ""));
    processor->release();
    // The second release adds no second "release" entry.
    processor->release();
    // After release, texts are still taken (true) but reach no listener; here createsource with a
    // type is taken, while the server's processor declines it.
    EXPECT_TRUE(processor->onZkTMessage("mediasource", "start", data, ""));
    EXPECT_TRUE(processor->onZkTMessage("mediasource", "createsource", data, ""));
    EXPECT_EQ(listener->log.take(), (std::vector<std::string> { "start screen", "release" }));
}

} // namespace
