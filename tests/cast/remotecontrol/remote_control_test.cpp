/*
 * Checks how touch texts for "touch_host" move a recording mouse and what the remote control
 * manager sends. Touches reach the mouse only between startReceiveRemoteData and
 * stopReceiveRemoteData, and a press still held when reception stops is released once, at its last
 * position. Inbound cases run on the shared server with reception started first; other tests place
 * start and stop around single deliveries. Outbound cases compare exact sent texts, and the last
 * tests cover a processor with no listener and the debug line logged for each delivered text.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "cast/remotecontrol/ZkRemoteControlProcessor.h"
#include "support/InboundCase.h"
#include "support/LogCapture.h"
#include "support/OutboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Formats an event as "x,y#touchId"; a text without touchId shows 0, as in "press 100,200#0".
std::string describe(const OnRemoteTouchEvent& event)
{
    return std::to_string(event.x) + "," + std::to_string(event.y) + "#" + std::to_string(event.touchId);
}

// Records each callback into the shared log; onClick is implemented, but no text in these tests
// produces it.
class RecordingMouse : public IZkRemoteControlListener
{
public:
    explicit RecordingMouse(CallLog& log)
        : log_(log)
    {
    }
    void onPress(OnRemoteTouchEvent event) override { log_.add("press " + describe(event)); }
    void onRelease(OnRemoteTouchEvent event) override { log_.add("release " + describe(event)); }
    void onMove(OnRemoteTouchEvent event) override { log_.add("move " + describe(event)); }
    void onClick(OnRemoteTouchEvent event) override { log_.add("click " + describe(event)); }

private:
    CallLog& log_;
};

std::shared_ptr<ZkRemoteControlManager> remote()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getRemoteControlManager();
}

// The server's manager with a recording mouse, set once per process.
CallLog& serverLog()
{
    // Static because the mouse keeps a reference to it and stays on the server's manager for the
    // rest of the process.
    static CallLog log;
    static std::once_flag once;
    std::call_once(once, [] { remote()->addRemoteControlListener(std::make_shared<RecordingMouse>(log)); });
    return log;
}

std::string touch(const std::string& action, const std::string& data)
{
    // For example, touch("touch_onUp", R"({"x":1,"y":2})") gives
    // {"address":"touch_host","action":"touch_onUp","data":{"x":1,"y":2}}.
    return R"({"address":"touch_host","action":")" + action + R"(","data":)" + data + "}";
}

class RemoteControlInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(RemoteControlInbound, ReachesTheMouseAsGivenWhileReceptionRuns)
{
    auto& log = serverLog();
    // Reception is started before each case because touches that arrive outside it are dropped.
    remote()->startReceiveRemoteData();
    GetParam().check(log);
}

// Down, Move and Up map to press, move and release, and negative coordinates pass through
// unchanged. Cancel and unknown actions reach nothing. x and y must be integers, and touchId must
// be an integer when it is present; otherwise the touch is dropped.
INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteControlInbound,
    testing::Values(InboundCase { "Down", touch("touch_onDown", R"({"x":100,"y":200})"), { "press 100,200#0" } },
        InboundCase {
            "DownWithTouchId", touch("touch_onDown", R"({"x":100,"y":200,"touchId":3})"), { "press 100,200#3" } },
        InboundCase { "Move", touch("touch_onMove", R"({"x":-5,"y":7,"touchId":1})"), { "move -5,7#1" } },
        InboundCase { "Up", touch("touch_onUp", R"({"x":1,"y":2})"), { "release 1,2#0" } },
        InboundCase { "Cancel", touch("touch_onCancel", R"({"x":1,"y":2})"), {} },
        InboundCase { "OtherActionWithCoordinates", touch("touch_onLongPress", R"({"x":1,"y":2})"), {} },
        InboundCase { "XAsText", touch("touch_onDown", R"({"x":"1","y":2})"), {} },
        InboundCase { "YAsFraction", touch("touch_onDown", R"({"x":1,"y":2.5})"), {} },
        InboundCase { "WithoutY", touch("touch_onMove", R"({"x":1})"), {} },
        InboundCase { "TouchIdAsText", touch("touch_onDown", R"({"x":1,"y":2,"touchId":"3"})"), {} },
        InboundCase {
            "OtherModule", R"({"address":"touch_screen","action":"touch_onDown","data":{"x":1,"y":2}})", {}, false }),
    InboundCase::testName);

class RemoteControlOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(RemoteControlOutbound, SendsExactlyTheText)
{
    GetParam().check();
}

// Config nests the view size (1440 by 900) before the window size (1920 by 1080). Start and Stop
// send empty data, and the screenshot text is sent without a device wrapper.
INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteControlOutbound,
    testing::Values(
        OutboundCase { "Config", [] { remote()->sendConfigMessage(1440, 900, 1920, 1080); },
            { R"({"address":"touch_host","action":"config","data":{"view_fill":{"view":{"width":1440,"height":900},"window":{"width":1920,"height":1080}}}})" } },
        OutboundCase { "Start", [] { remote()->startReceiveRemoteData(); },
            { R"({"address":"touch_host","action":"start","data":{}})" } },
        OutboundCase { "Stop", [] { remote()->stopReceiveRemoteData(); },
            { R"({"address":"touch_host","action":"stop","data":{}})" } },
        OutboundCase { "ControlPermissionsModeIsAlwaysOne", [] { remote()->sendControlPermissionsMode(); },
            { R"({"address":"control_permissions","action":"config","data":{"mode":1}})" } },
        OutboundCase { "ScreenshotGoesUnwrapped", [] { remote()->requestScreenshot("tv1"); },
            { R"({"address":"screen_shot","action":"screenShot","data":{"connect":"tv1"}})" } }),
    OutboundCase::testName);

TEST(RemoteControl, TouchesOutsideReceptionNeverMoveTheMouse)
{
    auto& log = serverLog();
    // Stops reception first so that the two deliveries below fall outside it.
    remote()->stopReceiveRemoteData();
    log.take();
    TestHub::deliver(touch("touch_onDown", R"({"x":1,"y":1})"));
    TestHub::deliver(touch("touch_onMove", R"({"x":2,"y":2})"));
    EXPECT_TRUE(log.take().empty());

    remote()->startReceiveRemoteData();
    TestHub::deliver(touch("touch_onMove", R"({"x":3,"y":3})"));
    // The down was dropped while reception was stopped, so no press is held and this stop adds no
    // release; the later up is dropped as well.
    remote()->stopReceiveRemoteData();
    TestHub::deliver(touch("touch_onUp", R"({"x":4,"y":4})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "move 3,3#0" });
}

TEST(RemoteControl, PressHeldWhenReceptionStopsIsReleasedOnceAtItsLastPosition)
{
    auto& log = serverLog();
    remote()->startReceiveRemoteData();
    log.take();
    TestHub::deliver(touch("touch_onDown", R"({"x":10,"y":10,"touchId":2})"));
    TestHub::deliver(touch("touch_onMove", R"({"x":30,"y":40,"touchId":2})"));
    // The press was last moved to 30,40 with touchId 2, so the release carries those values; the
    // second stop adds nothing.
    remote()->stopReceiveRemoteData();
    remote()->stopReceiveRemoteData();
    EXPECT_EQ(log.take(), (std::vector<std::string> { "press 10,10#2", "move 30,40#2", "release 30,40#2" }));

    // A completed press leaves nothing to release.
    remote()->startReceiveRemoteData();
    TestHub::deliver(touch("touch_onDown", R"({"x":5,"y":5})"));
    TestHub::deliver(touch("touch_onUp", R"({"x":6,"y":6})"));
    // The up already ended the press, so this stop releases nothing more.
    remote()->stopReceiveRemoteData();
    EXPECT_EQ(log.take(), (std::vector<std::string> { "press 5,5#0", "release 6,6#0" }));
}

TEST(RemoteControl, CancelGoesNoFurtherAndTheHeldPressIsLetGoWhenReceptionStops)
{
    auto& log = serverLog();
    remote()->startReceiveRemoteData();
    log.take();
    TestHub::deliver(touch("touch_onDown", R"({"x":10,"y":20})"));
    // Cancel neither releases nor moves, so the press stays held at 10,20; the release on stop
    // uses that position, not 99,99.
    TestHub::deliver(touch("touch_onCancel", R"({"x":99,"y":99})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "press 10,20#0" });
    remote()->stopReceiveRemoteData();
    EXPECT_EQ(log.take(), std::vector<std::string> { "release 10,20#0" });
}

TEST(RemoteControlProcessor, WithoutAListenerItDeclinesWellFormedTouches)
{
    auto processor = std::make_shared<ZkRemoteControlProcessor>();
    rapidjson::Document data;
    data.Parse(R"({"x":1,"y":2})");
    // With no listener, a well-formed touch is declined (false), a touch missing y is taken and
    // dropped (true), and another address is declined.
    EXPECT_FALSE(processor->onZkTMessage("touch_host", "touch_onDown", data, ""));
    rapidjson::Document bad;
    bad.Parse(R"({"x":1})");
    EXPECT_TRUE(processor->onZkTMessage("touch_host", "touch_onDown", bad, ""));
    EXPECT_FALSE(processor->onZkTMessage("mirro", "touch_onDown", data, ""));
}

TEST(RemoteControlProcessor, LogsEveryMessageOfferedToItWhateverItsModule)
{
    TestHub::server();
    // Captures Qt debug output from here on: one "address … action …" line for each delivered
    // text, even for an address that no processor handles.
    LogCapture debug(QtDebugMsg);
    TestHub::deliver(R"({"address":"nowhere","action":"ping","data":{}})");
    TestHub::deliver(touch("touch_onMove", R"({"x":1,"y":1})"));
    EXPECT_EQ(debug.take(),
        (std::vector<std::string> { "address nowhere action ping", "address touch_host action touch_onMove" }));
}

} // namespace
