/*
 * Tests the server's media pusher manager. It covers how inbound "mediapusher" texts reach a
 * recording listener, which texts each outgoing call sends, and the life of a requested push. A
 * requested push gets a local id at once. A "pusher_create" naming that local id later gives the
 * same object the hub's pusher id. One naming an unknown local id still announces a push, with an
 * empty local id. A stop made before confirmation is remembered, so the late confirmation is
 * answered with another stop and reaches no listener; only a bounded number of such early stops
 * are kept. One listener is added per process, so tests drain its log with take() before each
 * checked step.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/mediapusher/MediaPusherManager.h"
#include "cast/mediapusher/MediaPusherProcessor_PC.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Writes every callback to the shared log and keeps the last pusher announced, so a test can
// compare it with the push it requested.
class RecordingPusherListener : public IMediaPusherListener
{
public:
    explicit RecordingPusherListener(CallLog& log)
        : log_(log)
    {
    }
    void onMediaPusherClosed() override { log_.add("closed"); }
    void onMediaPusherCreated(std::shared_ptr<MediaPusher_PC> pusher) override
    {
        // The local and pusher ids are joined by "|". An empty local id gives e.g. "created |P1",
        // which is how cases spot a push the manager did not hold.
        log_.add("created " + pusher->getLocalId() + "|" + pusher->getPusherId());
        // The guard protects last_, since last() may be read on the test thread while callbacks
        // come from the hub's delivery.
        std::lock_guard<std::mutex> guard(lock_);
        last_ = pusher;
    }
    void onCheckMediaDeviceResult(std::string cameraList, std::string microphoneList) override
    {
        log_.add("devices " + cameraList + "|" + microphoneList);
    }
    void currentDevOccupied(std::string cameraName, std::string microphoneName) override
    {
        log_.add("occupied " + cameraName + "|" + microphoneName);
    }
    // Returns the stored pointer under the same lock.
    std::shared_ptr<MediaPusher_PC> last()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return last_;
    }

private:
    CallLog& log_;
    std::mutex lock_;
    std::shared_ptr<MediaPusher_PC> last_;
};

// Sets up the hub server first, then fetches the singleton's manager.
std::shared_ptr<MediaPusherManager> pushers()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getMediaPusherManager();
}

// The server's pusher manager with one recording listener, added once per process.
struct ServerListener
{
    CallLog log;
    std::shared_ptr<RecordingPusherListener> listener;

    // The static instance and call_once add the listener once per process. The shared_ptr is kept
    // so tests can reach last() through it.
    static ServerListener& instance()
    {
        static ServerListener server;
        static std::once_flag once;
        std::call_once(once, [] {
            server.listener = std::make_shared<RecordingPusherListener>(server.log);
            pushers()->addMediaPusherListener(server.listener);
        });
        return server;
    }
};

// The data is spliced in raw, so it must already be valid JSON. For example,
// pusher("checkMediaDevice", R"({"deviceId":"tv1"})") gives
// {"address":"mediapusher","action":"checkMediaDevice","data":{"deviceId":"tv1"}}.
std::string pusher(const std::string& action, const std::string& data)
{
    return R"({"address":"mediapusher","action":")" + action + R"(","data":)" + data + "}";
}

class MediaPusherInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(MediaPusherInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(ServerListener::instance().log);
}

// pusher_create needs a string pusherId. A missing localId logs an empty one, while a numeric
// localId drops the whole text. onMediaDeviceState reaches the listener as an occupied report with
// type first and state second, so {"state":"busy","type":"camera"} logs "occupied camera|busy".
// Missing keys become empty strings, but wrongly typed ones drop the text. The address is matched
// case-sensitively, so "mediaPusher" reaches no listener.
INSTANTIATE_TEST_SUITE_P(MediaPusher, MediaPusherInbound,
    testing::Values(InboundCase { "CreatedForAnUnknownLocalId",
                        pusher("pusher_create", R"({"localId":"Pusher1","pusherId":"P1"})"), { "created |P1" } },
        InboundCase { "CreatedWithoutLocalId", pusher("pusher_create", R"({"pusherId":"P2"})"), { "created |P2" } },
        InboundCase { "CreatedWithoutPusherId", pusher("pusher_create", R"({"localId":"Pusher1"})"), {} },
        InboundCase { "CreatedWithLocalIdAsNumber", pusher("pusher_create", R"({"localId":1,"pusherId":"P3"})"), {} },
        InboundCase {
            "StoppedForAPushNotHeld", pusher("pusher_stopped", R"({"localId":"Pusher1","pusherId":"P1"})"), {} },
        InboundCase { "StoppedWithoutPusherId", pusher("pusher_stopped", R"({"localId":"Pusher1"})"), {} },
        InboundCase { "DeviceLists",
            pusher("onCheckMediaDeviceResult", R"({"cameraList":"cam A,cam B","microphoneList":"mic"})"),
            { "devices cam A,cam B|mic" } },
        InboundCase { "DeviceListsAbsent", pusher("onCheckMediaDeviceResult", "{}"), { "devices |" } },
        InboundCase { "DeviceListAsArray", pusher("onCheckMediaDeviceResult", R"({"cameraList":["a"]})"), {} },
        InboundCase { "Occupied", pusher("currentDevOccupied", R"({"cameraName":"cam","microphoneName":"mic"})"),
            { "occupied cam|mic" } },
        InboundCase { "DeviceStateTypeFirst", pusher("onMediaDeviceState", R"({"state":"busy","type":"camera"})"),
            { "occupied camera|busy" } },
        InboundCase { "DeviceStateWithoutKeys", pusher("onMediaDeviceState", "{}"), { "occupied |" } },
        InboundCase { "DeviceStateAsNumber", pusher("onMediaDeviceState", R"({"type":"camera","state":1})"), {} },
        InboundCase { "UnknownAction", pusher("pusher_paused", R"({"pusherId":"P1"})"), {} },
        InboundCase { "OtherModule", R"({"address":"mediaPusher","action":"pusher_create","data":{"pusherId":"P"}})",
            {}, false }),
    InboundCase::testName);

class MediaPusherOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(MediaPusherOutbound, SendsExactlyTheText)
{
    GetParam().check();
}

// Invite, check and change are wrapped for the receiver "tv1", while a stop is sent bare. The
// arguments go to invitePush in the order audio source, video source, receiver, camera name,
// microphone name.
INSTANTIATE_TEST_SUITE_P(MediaPusher, MediaPusherOutbound,
    testing::Values(
        OutboundCase { "InviteIsWrapped", [] { pushers()->invitePush("mic", "camera", "tv1", "Cam 1", "Mic 1"); },
            { SentTexts::wrapped("tv1",
                pusher("invite_pusher",
                    R"({"asource":"mic","vsource":"camera","cameraName":"Cam 1","microphoneName":"Mic 1","type":"datachannel","deviceId":"tv1"})")) } },
        OutboundCase { "CheckDevicesIsWrapped", [] { pushers()->checkMediaDevice("tv1"); },
            { SentTexts::wrapped("tv1", pusher("checkMediaDevice", R"({"deviceId":"tv1"})")) } },
        OutboundCase { "ChangeDevicesIsWrapped", [] { pushers()->changeMediaDevice("Cam 2", "Mic 2", "tv1"); },
            { SentTexts::wrapped("tv1",
                pusher("changeMediaDevice", R"({"deviceId":"tv1","cameraName":"Cam 2","microphoneName":"Mic 2"})")) } },
        OutboundCase { "StopOfAPushNeverRequested",
            [] {
                // A push the manager never made: its local id stays empty and its pusher id is set
                // by hand, so the stop carries "localId":"".
                auto stray = std::make_shared<MediaPusher_PC>();
                stray->setPusherId("P7");
                pushers()->stopMediaPusher(stray);
            },
            { pusher("stop_pusher", R"({"pusherId":"P7","localId":""})") } }),
    OutboundCase::testName);

TEST(MediaPusher, RequestRegistersThePushAndItsConfirmationAndStopReachTheListeners)
{
    auto& log = ServerListener::instance().log;
    std::shared_ptr<MediaPusher_PC> push;
    // SentTexts::during captures what is sent while the lambda runs. The local id is known only
    // afterwards, so the expected text is built after the call.
    const auto texts = SentTexts::during([&] { push = pushers()->requestPusher("playout", "screen", "tv1"); });
    const std::string localId = push->getLocalId();
    EXPECT_EQ(texts,
        std::vector<std::string> { pusher("request_pusher",
            R"({"asource":"playout","vsource":"screen","type":"datachannel","deviceId":"tv1","localId":")" + localId
                + R"("})") });
    // No pusher id exists until the hub confirms.
    EXPECT_TRUE(push->getPusherId().empty());

    auto listener = ServerListener::instance().listener;
    // Drains entries left by earlier tests so only this confirmation is compared.
    log.take();
    TestHub::deliver(pusher("pusher_create", R"({"localId":")" + localId + R"(","pusherId":"P100"})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "created " + localId + "|P100" });
    // Compares pointers: the confirmation fills in the requested object itself, not a new one.
    EXPECT_EQ(listener->last(), push) << "the listeners get the very push that was returned";
    EXPECT_EQ(push->getPusherId(), "P100");

    TestHub::deliver(pusher("pusher_stopped", R"({"localId":")" + localId + R"(","pusherId":"P100"})"));
    // The repeated report finds no held push, so only one "closed" is logged.
    TestHub::deliver(pusher("pusher_stopped", R"({"localId":")" + localId + R"(","pusherId":"P100"})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "closed" }) << "a stale report ends no mirroring";
}

// A stop report that carries a local id must match the held push on it. A report with only a
// pusherId is matched on that alone.
TEST(MediaPusher, StoppedReportNamingOnlyThePusherIdOfAHeldPushClosesIt)
{
    auto& log = ServerListener::instance().log;
    auto push = pushers()->requestPusher("playout", "screen", "tv1");
    TestHub::deliver(pusher("pusher_create", R"({"localId":")" + push->getLocalId() + R"(","pusherId":"P200"})"));
    log.take();
    // A stale report of an earlier push that the hub numbered alike ends nothing.
    TestHub::deliver(pusher("pusher_stopped", R"({"localId":"PusherGone","pusherId":"P200"})"));
    EXPECT_TRUE(log.take().empty());
    // Without a localId, "P200" alone identifies the held push and closes it.
    TestHub::deliver(pusher("pusher_stopped", R"({"pusherId":"P200"})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "closed" });
}

// A confirmation without a local id announces the push but leaves nothing held, so the stop for
// P500 closes nothing.
TEST(MediaPusher, ConfirmationWithoutLocalIdRegistersNothing)
{
    auto& log = ServerListener::instance().log;
    log.take();
    TestHub::deliver(pusher("pusher_create", R"({"pusherId":"P500"})"));
    TestHub::deliver(pusher("pusher_stopped", R"({"pusherId":"P500"})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "created |P500" });
}

TEST(MediaPusher, StopBeforeConfirmationStopsTheLatePushAgainAndTellsNoOne)
{
    auto& log = ServerListener::instance().log;
    auto push = pushers()->requestPusher("playout", "screen", "tv1");
    const std::string localId = push->getLocalId();
    // Before confirmation, the stop can only name the local id; the pusherId is sent empty.
    EXPECT_EQ(SentTexts::during([&] { pushers()->stopMediaPusher(push); }),
        std::vector<std::string> { pusher("stop_pusher", R"({"pusherId":"","localId":")" + localId + R"("})") });

    log.take();
    const auto texts = SentTexts::during(
        [&] { TestHub::deliver(pusher("pusher_create", R"({"localId":")" + localId + R"(","pusherId":"P300"})")); });
    EXPECT_EQ(texts,
        std::vector<std::string> { pusher("stop_pusher", R"({"pusherId":"P300","localId":")" + localId + R"("})") });
    // Its stopped report also stays silent, since the caller already asked for the stop.
    TestHub::deliver(pusher("pusher_stopped", R"({"localId":")" + localId + R"(","pusherId":"P300"})"));
    EXPECT_TRUE(log.take().empty());

    // Handled once: a repeated confirmation is an ordinary unknown push again.
    EXPECT_TRUE(SentTexts::during([&] {
        TestHub::deliver(pusher("pusher_create", R"({"localId":")" + localId + R"(","pusherId":"P300"})"));
    }).empty());
    EXPECT_EQ(log.take(), std::vector<std::string> { "created |P300" });
}

TEST(MediaPusher, OnlyTheLatestEarlyStopsAreRemembered)
{
    auto& log = ServerListener::instance().log;
    std::vector<std::string> localIds;
    // Runs kStoppedEarlyLimit + 1 times, one early stop more than are kept. The oldest is
    // forgotten and the newest remembered.
    for (size_t i = 0; i <= MediaPusherManager::kStoppedEarlyLimit; ++i) {
        auto push = pushers()->requestPusher("playout", "screen", "tv1");
        localIds.push_back(push->getLocalId());
        pushers()->stopMediaPusher(push);
    }
    log.take();
    const auto late = [&](const std::string& localId) {
        return SentTexts::during([&] {
            TestHub::deliver(pusher("pusher_create", R"({"localId":")" + localId + R"(","pusherId":"late"})"));
        });
    };
    // The oldest local id is no longer remembered: its late confirmation sends no stop and is
    // announced as an unknown push.
    EXPECT_TRUE(late(localIds.front()).empty());
    EXPECT_EQ(log.take(), std::vector<std::string> { "created |late" });
    // The newest is still remembered: exactly one stop is sent and nothing is logged.
    EXPECT_EQ(late(localIds.back()).size(), 1u);
    EXPECT_TRUE(log.take().empty());
}

// After confirmation the stop names both ids, and the later stopped report neither sends anything
// nor logs "closed".
TEST(MediaPusher, StopAfterConfirmationIsNotRepeated)
{
    auto& log = ServerListener::instance().log;
    auto push = pushers()->requestPusher("playout", "screen", "tv1");
    const std::string localId = push->getLocalId();
    TestHub::deliver(pusher("pusher_create", R"({"localId":")" + localId + R"(","pusherId":"P400"})"));
    EXPECT_EQ(SentTexts::during([&] { pushers()->stopMediaPusher(push); }),
        std::vector<std::string> { pusher("stop_pusher", R"({"pusherId":"P400","localId":")" + localId + R"("})") });
    log.take();
    EXPECT_TRUE(SentTexts::during([&] {
        TestHub::deliver(pusher("pusher_stopped", R"({"localId":")" + localId + R"(","pusherId":"P400"})"));
    }).empty());
    EXPECT_TRUE(log.take().empty()) << "the caller knows it stopped the push";
}

// Wall-clock microseconds since the epoch, the scale the local ids are checked against.
int64_t nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A local id is expected to be "Pusher", then the request time in microseconds, then a draw modulo
// 1000 from a minstd_rand seeded when the manager was constructed.
TEST(MediaPusher, LocalIdsAreTheRequestTimeInMicrosecondsAndConsecutiveDrawsBelowAThousand)
{
    TestHub::server();
    const int64_t createdFrom = nowMicroseconds();
    // Construction is bracketed by two clock readings, so the seed must lie in [createdFrom,
    // createdTo].
    auto manager = std::make_shared<MediaPusherManager>();
    const int64_t createdTo = nowMicroseconds();

    struct Made
    {
        int64_t from;
        std::string id;
        int64_t to;
    };
    std::vector<Made> made;
    for (int i = 0; i < 2; ++i) {
        const int64_t from = nowMicroseconds();
        const std::string id = manager->requestPusher("playout", "screen", "tv1")->getLocalId();
        made.push_back({ from, id, nowMicroseconds() });
    }
    std::vector<uint32_t> suffixes;
    for (const auto& entry : made) {
        ASSERT_EQ(entry.id.rfind("Pusher", 0), 0u) << entry.id;
        // Drops the six characters of "Pusher".
        const std::string digits = entry.id.substr(6);
        const std::string from = std::to_string(entry.from);
        // The clock's digits come first (same length across the call), then the draw with no leading zeros.
        ASSERT_GT(digits.size(), from.size()) << entry.id;
        // Takes as many leading digits as `from` has; this assumes the digit count does not change
        // between the two readings.
        const int64_t clock = std::stoll(digits.substr(0, from.size()));
        EXPECT_GE(clock, entry.from);
        EXPECT_LE(clock, entry.to);
        const std::string suffix = digits.substr(from.size());
        // A draw of 7 must appear as "7", not "007"; only a draw of 0 may start with '0'.
        EXPECT_TRUE(suffix == "0" || suffix[0] != '0') << entry.id;
        suffixes.push_back(uint32_t(std::stoul(suffix)));
    }
    // Some seed from the construction window gives both suffixes as its first two draws.
    bool matched = false;
    // Tries each microsecond in the construction window as a seed, truncated to 32 bits as the
    // generator takes it.
    for (int64_t seed = createdFrom; seed <= createdTo && !matched; ++seed) {
        std::minstd_rand generator(static_cast<uint32_t>(seed));
        // The second draw is taken only if the first matched, so both suffixes must come from
        // consecutive draws of one generator.
        matched = generator() % 1000 == suffixes[0] && generator() % 1000 == suffixes[1];
    }
    EXPECT_TRUE(matched);
}

TEST(MediaPusher, PusherIdCanBeReadWhileConfirmationsArrive)
{
    auto push = pushers()->requestPusher("playout", "screen", "tv1");
    auto hub = RecordingHub::current();
    constexpr int kConfirmations = 2000;
    std::atomic<bool> done { false };
    // Each injected id is one letter repeated 1 to 40 times. A value read with mixed letters means
    // a torn read.
    std::thread confirmations([&] {
        for (int i = 0; i < kConfirmations; ++i) {
            // Ids of varying length force the text to be reallocated under the reader.
            hub->injectText(pusher("pusher_create",
                R"({"localId":")" + push->getLocalId() + R"(","pusherId":")"
                    + std::string(1 + i % 40, char('a' + i % 26)) + R"("})"));
        }
        // Waits up to four times the usual limit for all 2000 texts to be delivered before ending
        // the reader loop.
        hub->waitDelivered(TestHub::kWaitMs * 4);
        done = true;
    });
    int malformed = 0;
    while (!done) {
        const std::string id = push->getPusherId();
        // id[0] is read only after the empty check. Any character differing from the first counts
        // as malformed.
        if (!id.empty() && id.find_first_not_of(id[0]) != std::string::npos) {
            ++malformed;
        }
    }
    confirmations.join();
    EXPECT_EQ(malformed, 0);
    // Stops the push so it is not left held for later tests.
    pushers()->stopMediaPusher(push);
}

TEST(MediaPusher, ListenerAddedTwiceAndRemovedOnceIsGone)
{
    CallLog log;
    auto manager = std::make_shared<MediaPusherManager>();
    auto listener = std::make_shared<RecordingPusherListener>(log);
    auto other = std::make_shared<RecordingPusherListener>(log);
    // Adding the same listener twice registers it twice, so one report gives three entries from
    // two listeners.
    manager->addMediaPusherListener(listener);
    manager->addMediaPusherListener(other);
    manager->addMediaPusherListener(listener);
    manager->currentDevOccupied("a", "b");
    EXPECT_EQ(log.take().size(), 3u);
    // A single removal drops both registrations of that listener.
    manager->removeMediaPusherListener(listener);
    manager->currentDevOccupied("a", "b");
    EXPECT_EQ(log.take(), std::vector<std::string> { "occupied a|b" });
}

TEST(MediaPusherProcessor, TakesItsOwnModuleWithoutAListenerAndSendsNothingAfterRelease)
{
    TestHub::server();
    auto processor = std::make_shared<MediaPusherProcessor_PC>();
    rapidjson::Document data;
    data.Parse(R"({"pusherId":"P"})");
    // The processor claims its own module even with no listener set, and declines any other
    // module.
    EXPECT_TRUE(processor->onZkTMessage("mediapusher", "pusher_create", data, ""));
    EXPECT_FALSE(processor->onZkTMessage("mediasource", "pusher_create", data, ""));

    auto manager = std::make_shared<MediaPusherManager>();
    // After release, requestPusher still returns a push with a local id, but no call sends
    // anything.
    manager->release();
    EXPECT_TRUE(SentTexts::during([&] {
        auto push = manager->requestPusher("playout", "screen", "tv1");
        EXPECT_FALSE(push->getLocalId().empty());
        manager->invitePush("a", "v", "tv1", "c", "m");
        manager->checkMediaDevice("tv1");
        manager->stopMediaPusher(push);
    }).empty());
}

} // namespace
