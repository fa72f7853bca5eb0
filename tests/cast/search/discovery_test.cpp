/*
 * Tests the mDNS discovery path: "mdns" texts delivered through the test hub reach the server's
 * client and group searchers through their processors, and listeners record each reported device
 * as one line of text. The parameterised inbound cases fix which results reach which listener. The
 * outbound cases fix the exact search texts. Further tests cover own-name filtering, renaming,
 * releasing processors, lock order while searchers come and go under load, SearchedDevice equality
 * and its Qt meta type. The recording log is shared across the process, so each test that reads it
 * first empties it with take().
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/search/ZkClientSearcher.h"
#include "cast/search/ZkDeviceSearcherProcessor.h"
#include "cast/search/ZkGroupSearcher.h"
#include "support/CaptureFakes.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/TestHub.h"

#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The server's own name: a result carrying exactly this name is not reported, as the
// OwnNameIsDropped case shows.
constexpr const char* kOwnName = "Ostreva desk in room 4";

// Fields are joined with "|" in a fixed order, and empty fields stay as empty slots. The default
// record therefore reads "|||0|add||", where the last slot is the empty remark. Every expected
// line in this file depends on this order.
std::string describe(const SearchedDevice& device)
{
    return device.name + "|" + device.protol + "|" + device.ip + "|" + std::to_string(device.port) + "|" + device.action
        + "|" + device.sn + "|" + device.remark;
}

// The tag is put in front of every line, so one log shows whether the client or the group searcher
// reported the device.
class RecordingSearchListener : public IDeviceSearchedListener
{
public:
    RecordingSearchListener(CallLog& log, std::string tag)
        : log_(log)
        , tag_(std::move(tag))
    {
    }
    void release() override { }
    void onDeviceSearched(SearchedDevice device) override { log_.add(tag_ + describe(device)); }

private:
    // Held by reference, so the CallLog must outlive the listener; the static log in searchLog and
    // the local log in the unnamed-searcher test both do.
    CallLog& log_;
    std::string tag_;
};

// Both of the server's searchers report into one log, once per process; the own name is set first.
CallLog& searchLog()
{
    // The log is static and filled under call_once. However many tests call this, the server is
    // set up and each listener is added only once.
    static CallLog log;
    static std::once_flag once;
    std::call_once(once, [] {
        TestHub::server();
        auto* server = DiZazaDuviri::getInstance();
        server->setName(kOwnName);
        server->getZkClientSearcher()->addSearchListener(std::make_shared<RecordingSearchListener>(log, "client "));
        server->getZkGroupSearcher()->addSearchListener(std::make_shared<RecordingSearchListener>(log, "group "));
    });
    return log;
}

// Calling mdns(action, data) builds a text addressed to "mdns" with the given action and data.
const Envelope mdns("mdns");

// Every inbound case except OtherAction wraps its data in the "onSearched" action through this
// helper.
std::string searched(const std::string& data)
{
    return mdns("onSearched", data);
}

class DiscoveryInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(DiscoveryInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(searchLog());
}

// A result lacking a required key goes on past both "mdns" processors; a complete one is taken by the first,
// so the group searcher never hears of anything.
INSTANTIATE_TEST_SUITE_P(Mdns, DiscoveryInbound,
    testing::Values(InboundCase { "ClientResult",
                        searched(R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","port":9000,)"
                                 R"("action":"add","sn":"SN1"})"),
                        { "client Room|_zkclient._tcp|192.168.1.20|9000|add|SN1|" } },
        InboundCase { "ClientResultWithoutSerial",
            searched(R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","port":9000,)"
                     R"("action":"remove"})"),
            { "client Room|_zkclient._tcp|192.168.1.20|9000|remove||" } },
        InboundCase { "GroupResultReachesNobody",
            searched(R"({"name":"Hall","protol":"zk_group.tcp","ip":"192.168.1.21","port":9000,)"
                     R"("action":"add"})"),
            {} },
        InboundCase { "ServiceTypeComparedExactly",
            searched(R"({"name":"Hall","protol":"_ZKCLIENT._tcp","ip":"192.168.1.21","port":9000,)"
                     R"("action":"add"})"),
            {} },
        InboundCase { "OwnNameIsDropped",
            searched(std::string(R"({"name":")") + kOwnName
                + R"(","protol":"_zkclient._tcp","ip":"192.168.1.2","port":9000,"action":"add"})"),
            {} },
        InboundCase { "WithoutPort",
            searched(R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","action":"add"})"), {}, false },
        InboundCase { "WithoutAction",
            searched(R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","port":9000})"), {}, false },
        InboundCase { "WithoutServiceType",
            searched(R"({"name":"Room","ip":"192.168.1.20","port":9000,"action":"add"})"), {}, false },
        InboundCase { "DataNotAnObject", searched(R"("Room")"), {}, false },
        InboundCase { "PortAsText",
            searched(R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","port":"9000",)"
                     R"("action":"add"})"),
            {} },
        InboundCase { "SerialAsNumber",
            searched(R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","port":9000,)"
                     R"("action":"add","sn":42})"),
            {} },
        InboundCase { "OtherAction",
            mdns("onLost",
                R"({"name":"Room","protol":"_zkclient._tcp","ip":"192.168.1.20","port":9000,)"
                R"("action":"add"})"),
            {}, false }),
    InboundCase::testName);

TEST(Discovery, IdenticalResultsAreDeliveredEachTime)
{
    auto& log = searchLog();
    // Clears lines left in the shared log by earlier tests, so only this test's two deliveries are
    // counted.
    log.take();
    const std::string result = searched(
        R"({"name":"Twin","protol":"_zkclient._tcp","ip":"192.168.1.30","port":9001,"action":"add","sn":"T"})");
    // The same text is delivered twice and two lines are expected, so the searcher reports
    // repeated results without merging them.
    TestHub::deliver(result);
    TestHub::deliver(result);
    EXPECT_EQ(log.take().size(), 2u);
}

TEST(Discovery, RenameTakesEffectForTheNextResult)
{
    auto& log = searchLog();
    auto searcher = DiZazaDuviri::getInstance()->getZkClientSearcher();
    const std::string fromRoom = searched(
        R"({"name":"Renamed desk","protol":"_zkclient._tcp","ip":"192.168.1.9","port":9000,"action":"add"})");
    log.take();
    // While the searcher's own name is "Renamed desk", the first delivery matches it and is
    // dropped. After kOwnName is restored, the identical text is reported, which gives the single
    // expected line.
    searcher->setName("Renamed desk");
    TestHub::deliver(fromRoom);
    // Restoring kOwnName also leaves the shared server named as the other tests expect.
    searcher->setName(kOwnName);
    TestHub::deliver(fromRoom);
    EXPECT_EQ(log.take(), std::vector<std::string> { "client Renamed desk|_zkclient._tcp|192.168.1.9|9000|add||" });
}

// Until it is named, a searcher's own name is empty: only a result without a name is taken for this computer.
TEST(Discovery, UnnamedSearcherDropsOnlyNamelessResults)
{
    CallLog log;
    // A fresh searcher, not attached to the server or bridge; onSearched is called directly,
    // bypassing any text parsing.
    auto searcher = std::make_shared<ZkClientSearcher>();
    searcher->addSearchListener(std::make_shared<RecordingSearchListener>(log, ""));
    // The five-argument constructor sets the action to "add". Its empty name equals the unnamed
    // searcher's empty own name, so only the second device reaches the log.
    searcher->onSearched(SearchedDevice("", "_zkclient._tcp", "192.168.1.40", 9000, "S0"));
    searcher->onSearched(SearchedDevice("Room", "_zkclient._tcp", "192.168.1.41", 9000, "S1"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "Room|_zkclient._tcp|192.168.1.41|9000|add|S1|" });
}

class DiscoveryOutbound : public testing::TestWithParam<OutboundCase>
{
};

// Each case runs its call and compares what was sent with its list of texts.
TEST_P(DiscoveryOutbound, SendsExactlyTheTexts)
{
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Mdns, DiscoveryOutbound,
    testing::Values(
        OutboundCase { "ClientSearch", [] { DiZazaDuviri::getInstance()->getZkClientSearcher()->startSearch(); },
            { R"({"address":"mdns","action":"search","data":{"protol":"_zkclient._tcp"}})" } },
        OutboundCase { "GroupSearch", [] { DiZazaDuviri::getInstance()->getZkGroupSearcher()->startSearch(); },
            { R"({"address":"mdns","action":"search","data":{"protol":"zk_group.tcp"}})" } },
        OutboundCase { "RestartIsOneMoreSearch",
            [] {
                auto searcher = DiZazaDuviri::getInstance()->getZkClientSearcher();
                // Stopping sends nothing, so a stop followed by a start yields exactly one search
                // text.
                searcher->stopSearch();
                searcher->startSearch();
            },
            { R"({"address":"mdns","action":"search","data":{"protol":"_zkclient._tcp"}})" } },
        OutboundCase { "PortAndNameAreOnlyStored",
            [] {
                auto searcher = DiZazaDuviri::getInstance()->getZkGroupSearcher();
                // Setting the port and the name on the group searcher must send no text at all.
                searcher->setPort(9000);
                searcher->setName("x");
            },
            {} }),
    OutboundCase::testName);

TEST(Discovery, SearcherReleaseLeavesItsProcessorWhichThenLeavesTheBridge)
{
    TestHub::server();
    auto* bridge = DiZazaDuviriCore::getInstance();
    // Counted first because setting up the server may already have registered listeners; the
    // checks below compare against this count.
    const size_t before = bridge->messageListeners().size();
    auto searcher = std::make_shared<ZkClientSearcher>();
    // init registers one new processor with the bridge. It is taken from back(), since listeners
    // registered later are appended at the end.
    searcher->init();
    ASSERT_EQ(bridge->messageListeners().size(), before + 1);
    auto processor = std::dynamic_pointer_cast<ZkDeviceSearcherProcessor>(bridge->messageListeners().back());
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->getProcessorSize(), 1u);

    // Releasing the searcher only removes it from its processor (count 1 to 0). The processor
    // stays registered with the bridge until its own release.
    searcher->release();
    EXPECT_EQ(processor->getProcessorSize(), 0u);
    processor->release();
    EXPECT_EQ(bridge->messageListeners().size(), before);
}

// Holds the bridge's text dispatch, and with it the bridge's message lock, until let go.
class DispatchHolder : public ZkTMessageListener
{
public:
    // Runs on the hub's dispatch thread. Texts for other addresses return false so that they pass
    // on. A "hold" text blocks here until letGo is called or kHoldMs runs out.
    bool onZkTMessage(
        const std::string& address, const std::string&, const rapidjson::Value&, const std::string&) override
    {
        if (address != "hold") {
            return false;
        }
        std::unique_lock<std::mutex> lock(lock_);
        holding_ = true;
        // Wakes waitHolding, which only then knows that the dispatch thread is inside the bridge.
        changed_.notify_all();
        // The predicate makes the wait survive spurious wake-ups and also a letGo that came before
        // the wait began.
        changed_.wait_for(lock, std::chrono::milliseconds(kHoldMs), [&] { return released_; });
        return true;
    }
    bool waitHolding()
    {
        std::unique_lock<std::mutex> lock(lock_);
        // Returns false if dispatch has not reached the holder within kLimitMs, so a test fails
        // instead of hanging.
        return changed_.wait_for(lock, std::chrono::milliseconds(kLimitMs), [&] { return holding_; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

    // The 10000 ms bound used by every wait in the lock tests; kHoldMs is three times that, 30000
    // ms.
    static constexpr int kLimitMs = 10000;
    // Longer than any wait on a test's side, so the hold outlasts it.
    static constexpr int kHoldMs = 3 * kLimitMs;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
};

class CountingSearchListener : public IDeviceSearchedListener
{
public:
    void release() override { }
    void onDeviceSearched(SearchedDevice) override { ++count; }
    // Atomic, because results are counted on the hub's thread while the test reads the count from
    // its own thread.
    std::atomic<int> count { 0 };
};

bool finishes(std::future<void>& task)
{
    // A task that deadlocks shows up as false after kLimitMs rather than as a test that never
    // ends.
    return task.wait_for(std::chrono::milliseconds(DispatchHolder::kLimitMs)) == std::future_status::ready;
}

// Processors stay registered with the bridge after their searcher leaves; a test leaves none of its own behind.
void releaseProcessorsAfter(size_t kept)
{
    // With const auto the list is a copy, so releasing a processor, which takes it off the bridge,
    // does not change the list being walked. Only entries from index kept onward, which were added
    // after the count was taken, are released.
    const auto listeners = DiZazaDuviriCore::getInstance()->messageListeners();
    for (size_t i = kept; i < listeners.size(); ++i) {
        if (auto processor = std::dynamic_pointer_cast<ZkDeviceSearcherProcessor>(listeners[i])) {
            processor->release();
        }
    }
}

// A result on the hub's thread takes the bridge's lock and then the searcher's; a searcher being set up must
// never hold its own lock while it waits for the bridge.
TEST(DiscoveryLocks, ASearcherBeingSetUpStaysFreeWhileItWaitsForTheBridge)
{
    auto hub = TestHub::bridgeOnly();
    auto* bridge = DiZazaDuviriCore::getInstance();
    const size_t before = bridge->messageListeners().size();
    auto holder = std::make_shared<DispatchHolder>();
    // The injected "hold" text keeps the hub thread inside dispatch and thus holding the bridge's
    // message lock.
    bridge->registeMessageListener("hold", holder);
    hub->injectText(R"({"address":"hold","action":"a","data":{}})");
    ASSERT_TRUE(holder->waitHolding());

    auto searcher = std::make_shared<ZkClientSearcher>();
    std::atomic<bool> setUpBegun { false };
    auto setUp = std::async(std::launch::async, [&] {
        setUpBegun = true;
        // init is expected to block here until the bridge is let go.
        searcher->init();
    });
    // This only shows that the task has started, not that init has already reached the bridge.
    ASSERT_TRUE(capturetest::waitUntil([&] { return setUpBegun.load(); }));
    // setName needs the searcher's lock. If init held that lock while waiting for the bridge, the
    // rename would time out.
    auto renamed = std::async(std::launch::async, [&] { searcher->setName("desk"); });
    // The result is stored rather than asserted, so that letGo below still runs and both tasks end
    // before the test fails.
    const bool renamedMeanwhile = finishes(renamed);

    holder->letGo();
    // Once let go, both the set-up and the rename must complete.
    ASSERT_TRUE(finishes(setUp));
    ASSERT_TRUE(finishes(renamed));
    EXPECT_TRUE(renamedMeanwhile);
    searcher->release();
    bridge->unRegisterMessageListener(holder);
    // Processors stay registered after their searchers are released, so the ones this test added
    // are released here.
    releaseProcessorsAfter(before);
}

TEST(DiscoveryLocks, SearchersComeAndGoWhileResultsArrive)
{
    // 1500 results race against 2 threads, each setting up and releasing 150 searchers, 300 in
    // all.
    constexpr int kResults = 1500;
    constexpr int kSearchersPerThread = 150;

    auto hub = TestHub::bridgeOnly();
    auto* bridge = DiZazaDuviriCore::getInstance();
    const size_t before = bridge->messageListeners().size();
    // Set up first, so its processor is the one that takes every result.
    auto steady = std::make_shared<ZkClientSearcher>();
    auto heard = std::make_shared<CountingSearchListener>();
    // Results are named "Room 0" to "Room 1499", so none matches either name the steady searcher
    // is given.
    steady->setName("own desk");
    steady->addSearchListener(heard);
    steady->init();

    std::vector<std::future<void>> tasks;
    tasks.push_back(std::async(std::launch::async, [&] {
        for (int i = 0; i < kResults; ++i) {
            hub->injectText(searched(R"({"name":"Room )" + std::to_string(i)
                + R"(","protol":"_zkclient._tcp","ip":"192.168.1.20","port":9000,"action":"add"})"));
        }
    }));
    for (int t = 0; t < 2; ++t) {
        tasks.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < kSearchersPerThread; ++i) {
                // Odd i makes a client searcher and even i a group searcher. The client pointer is
                // cast to the base type so that both branches of the conditional have the same
                // type.
                auto searcher = i % 2 ? std::shared_ptr<ZkDeviceBaseSearcher>(std::make_shared<ZkClientSearcher>())
                                      : std::make_shared<ZkGroupSearcher>();
                searcher->setName("own desk");
                searcher->addSearchListener(std::make_shared<CountingSearchListener>());
                searcher->init();
                // Renames the steady searcher while results arrive, checking that renaming under
                // load loses no result.
                steady->setName(i % 2 ? "own desk" : "other desk");
                searcher->release();
            }
        }));
    }
    for (auto& task : tasks) {
        ASSERT_TRUE(finishes(task));
    }

    // The tasks only injected the texts, so the test waits until the hub has dispatched all of
    // them before counting.
    ASSERT_TRUE(hub->waitDelivered(DispatchHolder::kLimitMs));
    // No result carries either of the steady searcher's own names.
    EXPECT_EQ(heard->count.load(), kResults);
    steady->release();
    releaseProcessorsAfter(before);
}

struct SameReceiverCase
{
    const char* name;
    SearchedDevice a;
    SearchedDevice b;
    bool same;
};

class SameReceiver : public testing::TestWithParam<SameReceiverCase>
{
};

TEST_P(SameReceiver, ComparesBySerialOnlyWhenBothHaveOne)
{
    // Both orders are checked, so equality must be symmetric. With two serials only the serials
    // count, so SameSerialElsewhere is equal despite its other name, address and port. Otherwise
    // ip and port decide, so NoSerialsSameAddress is equal despite its other name and protol.
    EXPECT_EQ(GetParam().a == GetParam().b, GetParam().same);
    EXPECT_EQ(GetParam().b == GetParam().a, GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(SearchedDevice, SameReceiver,
    testing::Values(SameReceiverCase { "SameSerialElsewhere", { "A", "p", "10.0.0.1", 9000, "S1" },
                        { "B", "p", "10.0.0.2", 9001, "S1" }, true },
        SameReceiverCase { "OtherSerialSameAddress", { "A", "p", "10.0.0.1", 9000, "S1" },
            { "A", "p", "10.0.0.1", 9000, "S2" }, false },
        SameReceiverCase {
            "NoSerialsSameAddress", { "A", "p", "10.0.0.1", 9000, "" }, { "B", "q", "10.0.0.1", 9000, "" }, true },
        SameReceiverCase {
            "NoSerialsOtherPort", { "A", "p", "10.0.0.1", 9000, "" }, { "A", "p", "10.0.0.1", 9001, "" }, false },
        SameReceiverCase {
            "NoSerialsOtherAddress", { "A", "p", "10.0.0.1", 9000, "" }, { "A", "p", "10.0.0.3", 9000, "" }, false },
        SameReceiverCase {
            "OneSerialSameAddress", { "A", "p", "10.0.0.1", 9000, "S1" }, { "A", "p", "10.0.0.1", 9000, "" }, true },
        SameReceiverCase {
            "OneSerialOtherAddress", { "A", "p", "10.0.0.1", 9000, "S1" }, { "A", "p", "10.0.0.4", 9000, "" }, false }),
    [](const testing::TestParamInfo<SameReceiverCase>& info) { return std::string(info.param.name); });

TEST(SearchedDevice, DefaultAndDiscoveryRecords)
{
    const SearchedDevice empty;
    // A default record has empty strings, port 0 and action "add".
    EXPECT_EQ(describe(empty), "|||0|add||");
    EXPECT_EQ(describe(SearchedDevice("A", "p", "10.0.0.1", 9000, "S1")), "A|p|10.0.0.1|9000|add|S1|");
    // The six-argument constructor takes the action before the serial.
    EXPECT_EQ(describe(SearchedDevice("A", "p", "10.0.0.1", 9000, "remove", "S1")), "A|p|10.0.0.1|9000|remove|S1|");
}

TEST(SearchedDevice, TravelsAsTheQtMetaTypeOfItsName)
{
    // QMetaType::type finds a type by name only once it has been registered, so the server is set
    // up before the lookup.
    TestHub::server();
    EXPECT_EQ(QMetaType::type("SearchedDevice"), qMetaTypeId<SearchedDevice>());
    SearchedDevice device("A", "p", "10.0.0.1", 9000, "S1");
    // Setting the remark shows that every field, not only the constructor's, survives the QVariant
    // round trip.
    device.remark = "by the window";
    const QVariant carried = QVariant::fromValue(device);
    EXPECT_EQ(describe(carried.value<SearchedDevice>()), "A|p|10.0.0.1|9000|add|S1|by the window");
}

} // namespace
