/*
 * Checks the device registry that the server's DeviceManager builds from device messages. It
 * covers which inbound device texts are taken, what registered listeners hear, how records are
 * replaced and removed, what the manager sends out, and how releasing its processor detaches
 * everything. Inbound cases run against the server's registry with one recording listener added
 * once per process. That log is therefore shared across tests, so tests that read it call take()
 * first to drop earlier entries. Tests that must control exactly which listeners are registered
 * build a private DeviceManager instead.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/device/DeviceManager.h"
#include "cast/device/DeviceMessageProcessor_PC.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Flattens a record to id|type|name|platform; a default record reads |0||, which the tests use to
// mean that no record is stored.
std::string describe(const Device& device)
{
    return device.deviceId + "|" + std::to_string(device.type) + "|" + device.name + "|" + device.platform;
}

// Turns each IDeviceListener callback into one log line, prefixed by the tag, so several instances
// can share one log and still be told apart.
class RecordingDeviceListener : public IDeviceListener
{
public:
    explicit RecordingDeviceListener(CallLog& log, std::string tag = {})
        : log_(log)
        , tag_(std::move(tag))
    {
    }
    void onDeviceAdded(Device device) override { log_.add(tag_ + "added " + describe(device)); }
    void onDeviceRemoved(Device device) override { log_.add(tag_ + "removed " + describe(device)); }
    void onGetDescription(std::string deviceName, std::string ip, int port, std::string sn) override
    {
        log_.add(tag_ + "description " + deviceName + "|" + ip + "|" + std::to_string(port) + "|" + sn);
    }
    void onNeedCheckSSID(std::string name, std::string id) override { log_.add(tag_ + "needCheck " + name + "|" + id); }

private:
    CallLog& log_;
    std::string tag_;
};

std::shared_ptr<DeviceManager> registry()
{
    // Starts the server before its manager is fetched, because the manager belongs to the running
    // server.
    TestHub::server();
    return DiZazaDuviri::getInstance()->getDeviceManager();
}

// The server's registry with one recording listener, added once per process.
CallLog& serverLog()
{
    static CallLog log;
    static std::once_flag once;
    // call_once keeps the listener from being added again when several tests call serverLog;
    // adding it twice would log every event twice, as the listener-order test below shows for a
    // private manager.
    std::call_once(once, [] { registry()->addDeviceListener(std::make_shared<RecordingDeviceListener>(log)); });
    return log;
}

// Called as device(action, data) to build a text addressed to device, both for the inbound cases
// and for direct deliveries.
const Envelope device("device");

class DeviceInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(DeviceInbound, ReachesTheListenersAsGiven)
{
    // The case itself delivers its text and compares what the shared log received.
    GetParam().check(serverLog());
}

// Only an "add" or "remove" with its required keys present is taken (a wrongly typed one is taken and ignored);
// every other "device" text goes on to later processors.
INSTANTIATE_TEST_SUITE_P(Device, DeviceInbound,
    testing::Values(
        InboundCase { "AddWithAllKeys", device("add", R"({"deviceId":"in1","type":2,"name":"Room","platform":"box"})"),
            { "added in1|2|Room|box" } },
        InboundCase { "AddWithoutOptionalKeys", device("add", R"({"deviceId":"in2","type":7})"), { "added in2|7||" } },
        InboundCase { "AddWithoutType", device("add", R"({"deviceId":"in3"})"), {}, false },
        InboundCase { "AddWithoutDeviceId", device("add", R"({"type":2})"), {}, false },
        InboundCase { "AddWithTypeAsText", device("add", R"({"deviceId":"in4","type":"2"})"), {} },
        InboundCase { "AddWithFractionalType", device("add", R"({"deviceId":"in5","type":2.0})"), {} },
        InboundCase { "AddWithNameAsNumber", device("add", R"({"deviceId":"in6","type":2,"name":5})"), {} },
        InboundCase { "AddWithDataNotAnObject", device("add", R"(["in7",2])"), {}, false },
        InboundCase { "RemoveOfUnknownId", device("remove", R"({"deviceId":"never-added"})"), {} },
        InboundCase { "RemoveWithoutDeviceId", device("remove", R"({})"), {}, false },
        InboundCase { "RemoveWithNumericDeviceId", device("remove", R"({"deviceId":1})"), {} },
        InboundCase { "DescriptionWithAllKeys",
            device("ongetdescription", R"({"name":"Room","ip":"10.0.0.5","port":9000,"sn":"SN1"})"),
            { "description Room|10.0.0.5|9000|SN1" }, false },
        InboundCase { "DescriptionWithoutSerial",
            device("ongetdescription", R"({"name":"Room","ip":"10.0.0.5","port":9000})"),
            { "description Room|10.0.0.5|9000|" }, false },
        InboundCase { "DescriptionWithPortAsText",
            device("ongetdescription", R"({"name":"Room","ip":"10.0.0.5","port":"9000"})"), {}, false },
        InboundCase { "DescriptionWithoutIp", device("ongetdescription", R"({"name":"Room","port":9000})"), {}, false },
        InboundCase { "NeedCheckWithName", device("onNeedCheckSSID", R"({"deviceId":"d1","name":"Room"})"),
            { "needCheck Room|d1" }, false },
        InboundCase {
            "NeedCheckWithoutName", device("onNeedCheckSSID", R"({"deviceId":"d1"})"), { "needCheck |d1" }, false },
        InboundCase { "NeedCheckWithoutDeviceId", device("onNeedCheckSSID", R"({"name":"Room"})"), {}, false },
        InboundCase {
            "NeedCheckWithNameAsFlag", device("onNeedCheckSSID", R"({"deviceId":"d1","name":true})"), {}, false },
        InboundCase { "UnknownAction", device("rename", R"({"deviceId":"d1"})"), {}, false },
        InboundCase { "OtherModuleSpelling", R"({"address":"Device","action":"add","data":{"deviceId":"x","type":1}})",
            {}, false }),
    InboundCase::testName);

// Two adds with one id give two added notifications and keep only the second record. The first
// remove reports the stored record, and a second remove of the now unknown id is silent.
TEST(DeviceRegistry, RepeatedAddReplacesTheRecordAndNotifiesAgain)
{
    auto& log = serverLog();
    // Drops whatever earlier tests logged into the shared log.
    log.take();
    TestHub::deliver(device("add", R"({"deviceId":"rep","type":1,"name":"A"})"));
    TestHub::deliver(device("add", R"({"deviceId":"rep","type":3,"name":"B","platform":"tv"})"));
    EXPECT_EQ(log.take(), (std::vector<std::string> { "added rep|1|A|", "added rep|3|B|tv" }));
    // The stored record comes from the second add: type 3, name B, platform tv.
    EXPECT_EQ(describe(registry()->getDeviceById("rep")), "rep|3|B|tv");

    TestHub::deliver(device("remove", R"({"deviceId":"rep"})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "removed rep|3|B|tv" });
    // After the removal, the lookup falls back to the default record.
    EXPECT_EQ(describe(registry()->getDeviceById("rep")), "|0||");

    TestHub::deliver(device("remove", R"({"deviceId":"rep"})"));
    EXPECT_TRUE(log.take().empty());
}

TEST(DeviceRegistry, IgnoredAddStoresNothing)
{
    auto manager = registry();
    // Each text is an add that is taken but ignored: one with no type, one with the type as text,
    // and one with the platform as a flag. None of them may leave a record for half.
    for (const char* data : { R"({"deviceId":"half"})", R"({"deviceId":"half","type":"2"})",
             R"({"deviceId":"half","type":2,"platform":false})" }) {
        TestHub::deliver(device("add", data));
        EXPECT_EQ(describe(manager->getDeviceById("half")), "|0||") << data;
    }
}

TEST(DeviceRegistry, UnknownIdGivesTheDefaultRecord)
{
    // A lookup of an id that was never added does not fail; it returns a default record with type
    // 0 and empty strings.
    EXPECT_EQ(describe(registry()->getDeviceById("nobody")), "|0||");
}

// The empty id works as an ordinary key for add and lookup, but removing it sends no removed
// notification, even though the removal still clears the record.
TEST(DeviceRegistry, EmptyIdIsStoredButItsRemovalIsSilent)
{
    auto& log = serverLog();
    log.take();
    TestHub::deliver(device("add", R"({"deviceId":"","type":4,"name":"Nameless"})"));
    EXPECT_EQ(describe(registry()->getDeviceById("")), "|4|Nameless|");
    TestHub::deliver(device("remove", R"({"deviceId":""})"));
    // Only the added line appears; the remove of the empty id adds no removed line.
    EXPECT_EQ(log.take(), std::vector<std::string> { "added |4|Nameless|" });
    EXPECT_EQ(describe(registry()->getDeviceById("")), "|0||");
}

// A private manager keeps the server's listener out; registering first twice makes it hear each
// event twice, in registration order.
TEST(DeviceRegistry, ListenersHearEachEventInTheOrderAddedOncePerAddition)
{
    CallLog log;
    auto manager = std::make_shared<DeviceManager>();
    auto first = std::make_shared<RecordingDeviceListener>(log, "1:");
    manager->addDeviceListener(first);
    manager->addDeviceListener(std::make_shared<RecordingDeviceListener>(log, "2:"));
    manager->addDeviceListener(first);
    // Calling the manager's callback directly skips message parsing, so only the fan-out to
    // listeners is tested.
    manager->onNeedCheckSSID("Room", "d9");
    EXPECT_EQ(
        log.take(), (std::vector<std::string> { "1:needCheck Room|d9", "2:needCheck Room|d9", "1:needCheck Room|d9" }));
}

class DeviceOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(DeviceOutbound, SendsExactlyTheText)
{
    GetParam().check();
}

// getdescription goes out inside the device module's sendmessage wrapper, addressed to the named
// receiver. checkSSID and initCrashPad go straight to device, with their keys in the order shown.
INSTANTIATE_TEST_SUITE_P(Device, DeviceOutbound,
    testing::Values(
        OutboundCase { "DescriptionIsWrappedForTheReceiver", [] { registry()->getdescription("d1"); },
            { R"({"address":"device","action":"sendmessage","data":{"to":"d1","message":"{\"address\":\"device\",\"action\":\"getdescription\",\"data\":{}}"}})" } },
        OutboundCase { "SessionCodeBeforeDeviceId", [] { registry()->checkSSID("QWER", "d1"); },
            { R"({"address":"device","action":"checkSSID","data":{"SSID":"QWER","deviceId":"d1"}})" } },
        OutboundCase { "CrashPadPath", [] { registry()->initCrashPad("/opt/ostreva/bin"); },
            { R"({"address":"device","action":"initCrashPad","data":{"runningPath":"/opt/ostreva/bin"}})" } }),
    OutboundCase::testName);

// The processor leaves the bridge in an explicit release, which also empties the registry it fed.
TEST(DeviceRegistry, ProcessorReleaseUnregistersAndEmptiesTheRegistry)
{
    TestHub::server();
    auto* bridge = DiZazaDuviriCore::getInstance();
    // Counted before init, so the test can see exactly one processor being added and later
    // removed.
    const size_t before = bridge->messageListeners().size();
    auto manager = std::make_shared<DeviceManager>();
    // init registers a new processor with the bridge, which appears at the end of the listener
    // list.
    manager->init();
    auto listeners = bridge->messageListeners();
    ASSERT_EQ(listeners.size(), before + 1);
    auto processor = std::dynamic_pointer_cast<DeviceMessageProcessor_PC>(listeners.back());
    ASSERT_TRUE(processor);
    // Drops the copied list, so the processor pointer is the test's only hold on the processor.
    listeners.clear();

    CallLog log;
    manager->addDeviceListener(std::make_shared<RecordingDeviceListener>(log));
    // Feeding the manager directly shows that the listener is live before the release.
    manager->onDeviceAdded(Device("r1", 1, "Room", "box"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "added r1|1|Room|box" });

    // release must take the processor off the bridge, erase the stored records and drop the
    // listeners; the three checks that follow cover each of these.
    processor->release();
    EXPECT_EQ(bridge->messageListeners().size(), before);
    EXPECT_EQ(describe(manager->getDeviceById("r1")), "|0||");
    // An add that arrives after the release reaches no listener.
    manager->onDeviceAdded(Device("r2", 1, "", ""));
    EXPECT_TRUE(log.take().empty());
    // Requests after the release are dropped rather than crashing.
    EXPECT_TRUE(SentTexts::during([&] { manager->getdescription("r1"); }).empty());
}

} // namespace
