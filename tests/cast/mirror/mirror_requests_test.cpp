/*
 * Checks "mirro" traffic in both directions. Inbound cases are delivered to the shared server,
 * whose manager holds one recording listener for both requests and responses, added once by
 * mirrorLog; each case compares the entries that listener logs. Outbound cases call the manager's
 * methods and compare the exact texts sent, each wrapped for the device id. The last test drives a
 * processor of its own to show when it hands messages to a manager and when it drops them.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/mirror/MirroControlManager.h"
#include "cast/mirror/MirroControlProcessor.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Implements both listener interfaces, so one object and one log record requests and responses in
// the order they arrive. Fields are joined with "|", so an absent optional field shows as an empty
// slot, for example "request Room|d1|" when no connId is given.
class RecordingMirrorListener : public IMirroRequestListener, public IMirroResponseListener
{
public:
    explicit RecordingMirrorListener(CallLog& log)
        : log_(log)
    {
    }
    void onRequestMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId) override
    {
        log_.add("request " + deviceName + "|" + deviceId + "|" + connId);
    }
    void onInviteMirro(const std::string& deviceName, const std::string& deviceId, const std::string& connId,
        const std::string& from) override
    {
        log_.add("invite " + deviceName + "|" + deviceId + "|" + connId + "|" + from);
    }
    void onCancelRequest(const std::string& name, const std::string& deviceId) override
    {
        log_.add("cancel " + name + "|" + deviceId);
    }
    void onResponseMirro(bool ok) override { log_.add(std::string("mirror ") + (ok ? "true" : "false")); }
    void onResponseShareItems(bool ok) override { log_.add(std::string("share ") + (ok ? "true" : "false")); }

private:
    // A reference, so the log must outlive the listener; mirrorLog's log is static.
    CallLog& log_;
};

std::shared_ptr<MirroControlManager> mirror()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getMirroControlManager();
}

CallLog& mirrorLog()
{
    static CallLog log;
    static std::once_flag once;
    std::call_once(once, [] {
        // The same object is added both as request listener and as response listener.
        auto listener = std::make_shared<RecordingMirrorListener>(log);
        mirror()->addRequestListener(listener);
        mirror()->addResponseListener(listener);
    });
    return log;
}

// Called as mirro(action, data) to build the texts that the inbound cases deliver.
const Envelope mirro("mirro");

class MirrorInbound : public testing::TestWithParam<InboundCase>
{
};

// Only the exact string "OK" counts as acceptance: "ok" and "" give false, and a result that is
// not a string gives nothing. A missing type or "screen" goes to onResponseMirro, "file" goes to
// onResponseShareItems, and any other type goes nowhere. onRequest reads deviceName, while
// onInviteRequest and onCancelRequest read name. deviceId is required, connId and from are
// optional, and a field of the wrong type drops the message.
TEST_P(MirrorInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(mirrorLog());
}

// Every "mirro" text is taken, whatever it holds.
INSTANTIATE_TEST_SUITE_P(Mirro, MirrorInbound,
    testing::Values(InboundCase { "AcceptedWithoutType", mirro("onResponse", R"({"result":"OK"})"), { "mirror true" } },
        InboundCase { "AcceptedScreen", mirro("onResponse", R"({"result":"OK","type":"screen"})"), { "mirror true" } },
        InboundCase {
            "RefusedScreen", mirro("onResponse", R"({"result":"REFUSE","type":"screen"})"), { "mirror false" } },
        InboundCase { "LowerCaseOkIsRefusal", mirro("onResponse", R"({"result":"ok"})"), { "mirror false" } },
        InboundCase { "EmptyResultIsRefusal", mirro("onResponse", R"({"result":""})"), { "mirror false" } },
        InboundCase { "AcceptedFiles", mirro("onResponse", R"({"result":"OK","type":"file"})"), { "share true" } },
        InboundCase { "RefusedFiles", mirro("onResponse", R"({"result":"NO","type":"file"})"), { "share false" } },
        InboundCase { "OtherTypeIsIgnored", mirro("onResponse", R"({"result":"OK","type":"camera"})"), {} },
        InboundCase { "ResponseWithoutResult", mirro("onResponse", R"({"type":"screen"})"), {} },
        InboundCase { "ResponseResultAsFlag", mirro("onResponse", R"({"result":true})"), {} },
        InboundCase { "ResponseTypeAsNumber", mirro("onResponse", R"({"result":"OK","type":1})"), {} },
        InboundCase { "ViewRequest", mirro("onRequest", R"({"connId":"c1","deviceName":"Room","deviceId":"d1"})"),
            { "request Room|d1|c1" } },
        InboundCase { "ViewRequestWithoutConnId", mirro("onRequest", R"({"deviceName":"Room","deviceId":"d1"})"),
            { "request Room|d1|" } },
        InboundCase { "ViewRequestWithoutName", mirro("onRequest", R"({"connId":"c1","deviceId":"d1"})"), {} },
        InboundCase { "ViewRequestConnIdAsNumber",
            mirro("onRequest", R"({"connId":5,"deviceName":"Room","deviceId":"d1"})"), {} },
        InboundCase { "Invitation",
            mirro("onInviteRequest", R"({"connId":"c1","from":"teacher","name":"Room","deviceId":"d1"})"),
            { "invite Room|d1|c1|teacher" } },
        InboundCase { "InvitationWithFromOnly",
            mirro("onInviteRequest", R"({"from":"teacher","name":"Room","deviceId":"d1"})"),
            { "invite Room|d1||teacher" } },
        InboundCase { "InvitationWithoutOptionalKeys", mirro("onInviteRequest", R"({"name":"Room","deviceId":"d1"})"),
            { "invite Room|d1||" } },
        InboundCase { "InvitationWithoutDeviceId", mirro("onInviteRequest", R"({"name":"Room"})"), {} },
        InboundCase {
            "InvitationFromAsNumber", mirro("onInviteRequest", R"({"from":1,"name":"Room","deviceId":"d1"})"), {} },
        InboundCase {
            "Withdrawal", mirro("onCancelRequest", R"({"name":"Room","deviceId":"d1"})"), { "cancel Room|d1" } },
        InboundCase { "WithdrawalWithoutDeviceId", mirro("onCancelRequest", R"({"name":"Room"})"), {} },
        InboundCase { "WithdrawalNameAsNumber", mirro("onCancelRequest", R"({"name":2,"deviceId":"d1"})"), {} },
        InboundCase { "UnknownAction", mirro("request", R"({"name":"Room","type":"screen"})"), {} }),
    InboundCase::testName);

class MirrorOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(MirrorOutbound, SendsExactlyTheTexts)
{
    GetParam().check();
}

// Texts are compared exactly, so key order matters: the refused invitation gives deviceId, result,
// reason, from, deviceName. requestMirro adds type "screen" although no type is passed. An empty
// from and no reason leave both keys out. Each text is wrapped for "d1", the device id argument.
INSTANTIATE_TEST_SUITE_P(Mirro, MirrorOutbound,
    testing::Values(OutboundCase { "Request", [] { mirror()->requestMirro("d1", "Desk"); },
                        { SentTexts::wrapped("d1",
                            R"({"address":"mirro","action":"request","data":{"name":"Desk","type":"screen"}})") } },
        OutboundCase { "WithdrawalLeavesOutTheFirstText",
            [] { mirror()->cancelRequestModeratorPermission("first", "Desk", "d1"); },
            { SentTexts::wrapped("d1",
                R"({"address":"mirro","action":"cancelRequest","data":{"name":"Desk","deviceId":"d1","type":"screen"}})") } },
        OutboundCase { "InvitationAccepted", [] { mirror()->inviteResponse("d1", true, "Desk", ""); },
            { SentTexts::wrapped("d1",
                R"({"address":"mirro","action":"onInviteResponse","data":{"deviceId":"d1","result":true,"deviceName":"Desk"}})") } },
        OutboundCase { "InvitationRefusedWithReason",
            [] { mirror()->inviteResponse("d1", false, "Desk", "teacher", "busy"); },
            { SentTexts::wrapped("d1",
                R"({"address":"mirro","action":"onInviteResponse","data":{"deviceId":"d1","result":false,"reason":"busy","from":"teacher","deviceName":"Desk"}})") } }),
    OutboundCase::testName);

// Before its listeners are set, and after releasae, the processor takes its messages and drops them.
TEST(Mirror, ProcessorWithoutListenersTakesAndDrops)
{
    CallLog log;
    auto manager = std::make_shared<MirroControlManager>();
    manager->addResponseListener(std::make_shared<RecordingMirrorListener>(log));
    auto processor = std::make_shared<MirroControlProcessor>();
    rapidjson::Document data;
    data.Parse(R"({"result":"OK"})");
    // Offers the same parsed data to the processor directly, without going through the server.
    const auto offer = [&] { return processor->onZkTMessage("mirro", "onResponse", data, ""); };

    // The manager already has a response listener, but the processor is not yet linked to the
    // manager, so the text is taken and nothing is logged.
    EXPECT_TRUE(offer());
    EXPECT_TRUE(log.take().empty());
    // From here on the processor passes responses to the manager, whose listener logs "mirror
    // true".
    processor->setResponseListener(manager);
    EXPECT_TRUE(offer());
    EXPECT_EQ(log.take(), std::vector<std::string> { "mirror true" });
    processor->releasae();
    EXPECT_TRUE(offer());
    EXPECT_TRUE(log.take().empty());
    // Any other address is declined, even one that differs from "mirro" only by its suffix.
    EXPECT_FALSE(processor->onZkTMessage("mirrorControl", "onResponse", data, ""));
}

} // namespace
