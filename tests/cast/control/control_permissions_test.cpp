/*
 * Checks the moderator-permission module: control_permissions envelopes delivered to the server's
 * control manager reach its listeners as response, granted or cleared calls, and requestPermission
 * and cancelRequestModeratorPermission send the expected wrapped text. A recording listener
 * registered once on a shared CallLog captures inbound calls, while outbound cases compare the
 * texts sent while a call runs. The release tests check that a manager's processor leaves the
 * bridge and stops reaching listeners.
 */
#include "cast/control/ZkControlManager.h"
#include "cast/control/ZkControlProcessor.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Logs onResponse as "response result|mode" and the two moderator changes as single words.
class RecordingControlListener : public IZkControlListener
{
public:
    explicit RecordingControlListener(CallLog& log)
        : log_(log)
    {
    }
    void onResponse(std::string result, int mode) override
    {
        log_.add("response " + result + "|" + std::to_string(mode));
    }
    void onModeratorGranted() override { log_.add("granted"); }
    void onModeratorCleared() override { log_.add("cleared"); }

private:
    CallLog& log_;
};

std::shared_ptr<ZkControlManager> control()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getZkControlManager();
}

// Registers the listener on the first call only; the log is shared by every test that uses it.
CallLog& controlLog()
{
    static CallLog log;
    static std::once_flag once;
    std::call_once(once, [] { control()->addControlListener(std::make_shared<RecordingControlListener>(log)); });
    return log;
}

const Envelope permissions("control_permissions");

// onResponse is passed on only when result is a string and mode an integer; either key missing or
// of another type, a fractional or out-of-range status and an unknown action all produce no call.
class ControlInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(ControlInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(controlLog());
}

// The answer is passed on uninterpreted; only status 1, 2 and 3 mean anything.
INSTANTIATE_TEST_SUITE_P(ControlPermissions, ControlInbound,
    testing::Values(
        InboundCase { "Granted", permissions("onResponse", R"({"result":"OK","mode":1})"), { "response OK|1" } },
        InboundCase {
            "Refused", permissions("onResponse", R"({"result":"REFUSE","mode":0})"), { "response REFUSE|0" } },
        InboundCase { "ResponseWithoutMode", permissions("onResponse", R"({"result":"OK"})"), {} },
        InboundCase { "ResponseWithoutResult", permissions("onResponse", R"({"mode":1})"), {} },
        InboundCase { "ResponseModeAsText", permissions("onResponse", R"({"result":"OK","mode":"1"})"), {} },
        InboundCase { "ResponseResultAsFlag", permissions("onResponse", R"({"result":true,"mode":1})"), {} },
        InboundCase { "StatusCleared", permissions("onStatusChanged", R"({"status":1})"), { "cleared" } },
        InboundCase { "StatusModerator", permissions("onStatusChanged", R"({"status":2})"), { "granted" } },
        InboundCase { "StatusModeratorToo", permissions("onStatusChanged", R"({"status":3})"), { "granted" } },
        InboundCase { "StatusNone", permissions("onStatusChanged", R"({"status":0})"), {} },
        InboundCase { "StatusUnknown", permissions("onStatusChanged", R"({"status":4})"), {} },
        InboundCase { "StatusNegative", permissions("onStatusChanged", R"({"status":-1})"), {} },
        InboundCase { "StatusMissing", permissions("onStatusChanged", R"({})"), {} },
        InboundCase { "StatusFractional", permissions("onStatusChanged", R"({"status":2.5})"), {} },
        InboundCase { "UnknownAction", permissions("config", R"({"mode":1})"), {} }),
    InboundCase::testName);

class ControlOutbound : public testing::TestWithParam<OutboundCase>
{
};

// Each outbound case holds the call to make and the texts that call must send.
TEST_P(ControlOutbound, SendsExactlyTheTexts)
{
    GetParam().check();
}

// Both requests put connId, name and deviceId into data under those keys, and the text is wrapped
// with the device id given as the last argument, d1.
INSTANTIATE_TEST_SUITE_P(ControlPermissions, ControlOutbound,
    testing::Values(
        OutboundCase { "Request", [] { control()->requestPermission("c1", "Desk", "d1"); },
            { SentTexts::wrapped("d1",
                R"({"address":"control_permissions","action":"request","data":{"connId":"c1","name":"Desk","deviceId":"d1"}})") } },
        OutboundCase { "Withdrawal", [] { control()->cancelRequestModeratorPermission("c1", "Desk", "d1"); },
            { SentTexts::wrapped("d1",
                R"({"address":"control_permissions","action":"cancelRequest","data":{"connId":"c1","name":"Desk","deviceId":"d1"}})") } }),
    OutboundCase::testName);

// A released pair is off the bridge: its messages go on to later processors and its listener is gone.
TEST(ControlPermissions, ReleaseTakesTheProcessorOffTheBridge)
{
    TestHub::server();
    auto* bridge = DiZazaDuviriCore::getInstance();
    // Counts the bridge's listeners before init so the one entry init adds can be found at the
    // back.
    const size_t before = bridge->messageListeners().size();
    auto manager = std::make_shared<ZkControlManager>();
    manager->init();
    ASSERT_EQ(bridge->messageListeners().size(), before + 1);
    auto processor = std::dynamic_pointer_cast<ZkControlProcessor>(bridge->messageListeners().back());
    ASSERT_TRUE(processor);

    CallLog log;
    manager->addControlListener(std::make_shared<RecordingControlListener>(log));
    rapidjson::Document data;
    data.Parse(R"({"status":3})");
    // The processor is called directly, not through the bridge, so the same call can be repeated
    // after release.
    EXPECT_TRUE(processor->onZkTMessage("control_permissions", "onStatusChanged", data, ""));
    EXPECT_EQ(log.take(), std::vector<std::string> { "granted" });

    manager->release();
    EXPECT_EQ(bridge->messageListeners().size(), before);
    // After release the processor still returns true for its own module, but nothing is logged:
    // the manager's listener no longer hears it.
    EXPECT_TRUE(processor->onZkTMessage("control_permissions", "onStatusChanged", data, ""));
    EXPECT_TRUE(log.take().empty());
}

// Once the server's pair is released, its module's messages pass every processor and are lost.
TEST(ControlPermissions, ReleasedModuleIsTakenByNobody)
{
    auto& log = controlLog();
    // Releases the singleton's control manager, which control() returns to every other test in the
    // process.
    control()->release();
    InboundCase { "AfterRelease", permissions("onStatusChanged", R"({"status":2})"), {}, false }.check(log);
}

} // namespace
