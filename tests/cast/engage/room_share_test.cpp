/*
 * Checks that remoteshare messages reach the engage listeners only as the rows below allow. Also
 * checks that a ZkEngageProcessor adds itself to the core's message listeners on init and removes
 * itself on release. All rows share one log, filled by a single listener registered on the
 * server's engage manager; each row checks the entries its message leaves.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/engage/ZkEngageManager.h"
#include "cast/engage/ZkEngageProcessor.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

class RecordingRoomListener : public IZkEngageListener
{
public:
    explicit RecordingRoomListener(CallLog& log)
        : log_(log)
    {
    }
    void onGetRoomId(std::string roomId) override { log_.add("room " + roomId); }

private:
    CallLog& log_;
};

CallLog& roomLog()
{
    static CallLog log;
    static std::once_flag once;
    // Registering once keeps later rows from adding a second listener, which would log each room
    // twice.
    std::call_once(once, [] {
        TestHub::server();
        DiZazaDuviri::getInstance()->getZkEngageManager()->addEngageListener(
            std::make_shared<RecordingRoomListener>(log));
    });
    return log;
}

// Called as remoteshare(action, data) to form a message for the remoteshare address.
const Envelope remoteshare("remoteshare");

class RoomShareInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(RoomShareInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(roomLog());
}

// A roomId string, even an empty one, is passed on. A missing or numeric roomId, or an unknown
// action, reaches no listener.
INSTANTIATE_TEST_SUITE_P(Remoteshare, RoomShareInbound,
    testing::Values(InboundCase { "SharedRoom", remoteshare("onShareRoom", R"({"roomId":"42"})"), { "room 42" } },
        InboundCase { "EmptyRoomId", remoteshare("onShareRoom", R"({"roomId":""})"), { "room " } },
        InboundCase { "WithoutRoomId", remoteshare("onShareRoom", R"({})"), {} },
        InboundCase { "RoomIdAsNumber", remoteshare("onShareRoom", R"({"roomId":42})"), {} },
        InboundCase { "UnknownAction", remoteshare("onLeaveRoom", R"({"roomId":"42"})"), {} }),
    InboundCase::testName);

// Without a listener the message is taken and dropped; release leaves the bridge while still owned.
TEST(Remoteshare, ProcessorReleaseLeavesTheBridge)
{
    TestHub::server();
    auto* bridge = DiZazaDuviriCore::getInstance();
    const size_t before = bridge->messageListeners().size();
    auto processor = std::make_shared<ZkEngageProcessor>();
    processor->init();
    ASSERT_EQ(bridge->messageListeners().size(), before + 1);
    rapidjson::Document data;
    data.Parse(R"({"roomId":"7"})");
    // The message is taken even though this processor has no listener.
    EXPECT_TRUE(processor->onZkTMessage("remoteshare", "onShareRoom", data, ""));
    processor->release();
    EXPECT_EQ(bridge->messageListeners().size(), before);
}

} // namespace
