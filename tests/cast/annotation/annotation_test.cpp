/*
 * Drives the server's mirror-control annotation manager with envelope texts through
 * TestHub::deliver and checks which listener callbacks those texts produce, as lines in a shared
 * CallLog. A device is granted mirror control by a mirrorControl_request, and only then are its
 * strokes passed on; a remove ends that control. Parameterized cases cover malformed, mistyped and
 * unrelated envelopes. The release tests build a processor or manager of their own to check that
 * mutual release calls stop after one round trip.
 */
#include "cast/annotation/ZkAnnotationManager_PC.h"
#include "cast/annotation/ZkAnnotationProcessor_PC.h"
#include "cast/core/DiZazaDuviri.h"
#include "support/InboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

// Turns each manager callback into one text line in the CallLog, so tests compare whole call
// sequences as string vectors; a press logs as "press pen 1,2 #096DD9 annotation".
class RecordingAnnotationListener : public IZkAnnotationListener
{
public:
    explicit RecordingAnnotationListener(CallLog& log)
        : log_(log)
    {
    }
    void onReserved() override { log_.add("reserved"); }
    void onMirrorControlRequest(const std::string& deviceId) override { log_.add("request " + deviceId); }
    void onMirrorControlRemove(const std::string& deviceId) override { log_.add("remove " + deviceId); }
    void onMousePress(const std::string& deviceId, const mouseEventPoint& point) override
    {
        log_.add("press " + deviceId + describe(point));
    }
    void onMouseMove(const std::string& deviceId, const mouseEventPoint& point) override
    {
        log_.add("move " + deviceId + describe(point));
    }
    void onMouseRelease(const std::string& deviceId, const mouseEventPoint& point) override
    {
        log_.add("release " + deviceId + describe(point));
    }
    void onClearAll(const std::string& deviceId) override { log_.add("clearAll " + deviceId); }

private:
    // Formats a point as a leading space, "x,y", then the colour and the control type, each
    // separated by a space, to be appended after the device id.
    static std::string describe(const mouseEventPoint& point)
    {
        std::ostringstream text;
        text << " " << point.x << "," << point.y << " " << point.annotationColor << " " << point.mirrorControlType;
        return text.str();
    }

    // Held by reference, so the log passed in must outlive the listener; serverLog passes a
    // function-local static.
    CallLog& log_;
};

// TestHub::server() is called every time before the singleton is asked for its annotation manager,
// so any test can start here first.
std::shared_ptr<ZkAnnotationManager_PC> annotation()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getAnnotationManager();
}

CallLog& serverLog()
{
    // One log and one listener for the whole test binary: the once_flag stops repeated calls from
    // registering more listeners, which would make every event appear several times.
    static CallLog log;
    static std::once_flag once;
    std::call_once(
        once, [] { annotation()->addAnnotationListener(std::make_shared<RecordingAnnotationListener>(log)); });
    return log;
}

// Splices action and data unescaped into a mirrorControl envelope, so data must already be JSON
// text; control("remove", R"({"deviceId":"row2"})") gives
// {"address":"mirrorControl","action":"remove","data":{"deviceId":"row2"}}.
std::string control(const std::string& action, const std::string& data)
{
    return R"({"address":"mirrorControl","action":")" + action + R"(","data":)" + data + "}";
}

// x and y are inserted as raw JSON, so a caller can pass "3.5" for a fraction or "\"3\"" for a
// string to test mistyped coordinates.
std::string stroke(
    const std::string& deviceId, const std::string& type, const std::string& x = "10", const std::string& y = "20")
{
    return control("annotation",
        R"({"type":")" + type + R"(","x":)" + x + R"(,"y":)" + y + R"(,"deviceId":")" + deviceId + R"("})");
}

class AnnotationInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(AnnotationInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(serverLog());
}

// Each case gives a name, the text to deliver and the exact log lines expected; nothing is
// expected for a missing or numeric deviceId, a stroke from a device never granted control, the
// control action, an unknown action, or an address differing only in letter case.
INSTANTIATE_TEST_SUITE_P(Annotation, AnnotationInbound,
    testing::Values(
        InboundCase { "Request", control("mirrorControl_request", R"({"deviceId":"row1"})"), { "request row1" } },
        InboundCase { "RequestWithoutDeviceId", control("mirrorControl_request", "{}"), {} },
        InboundCase { "Remove", control("remove", R"({"deviceId":"row2"})"), { "remove row2" } },
        InboundCase { "RemoveWithDeviceIdAsNumber", control("remove", R"({"deviceId":2})"), {} },
        InboundCase { "StrokeFromADeviceNotInControl", stroke("stranger", "onMouseMove"), {} },
        InboundCase { "Control", control("control", R"({"deviceId":"row1"})"), {} },
        InboundCase { "UnknownAction", control("undo", R"({"deviceId":"row1"})"), {} },
        InboundCase {
            "OtherModule", R"({"address":"mirrorcontrol","action":"remove","data":{"deviceId":"row1"}})", {}, false }),
    InboundCase::testName);

TEST(Annotation, StrokesPassOnlyFromDevicesInMirrorControl)
{
    auto& log = serverLog();
    // Grants pen mirror control first; the take() that follows discards the "request pen" line so
    // only stroke calls are compared below.
    TestHub::deliver(control("mirrorControl_request", R"({"deviceId":"pen"})"));
    log.take();
    TestHub::deliver(stroke("pen", "onMousePress", "1", "2"));
    TestHub::deliver(stroke("pen", "onMouseMove"));
    TestHub::deliver(stroke("pen", "onMouseRelease", "-3", "4"));
    TestHub::deliver(stroke("pen", "clearAll"));
    TestHub::deliver(stroke("pen", "undo"));
    TestHub::deliver(stroke("other", "onMouseMove"));
    // Colour #096DD9 and type annotation are not in the delivered strokes, so they come from the
    // code under test; the clearAll type maps to onClearAll, while undo and any device other than
    // pen produce nothing.
    EXPECT_EQ(log.take(),
        (std::vector<std::string> { "press pen 1,2 #096DD9 annotation", "move pen 10,20 #096DD9 annotation",
            "release pen -3,4 #096DD9 annotation", "clearAll pen" }));

    // A fractional x, a quoted x and a stroke with no type key are each dropped without a
    // callback.
    TestHub::deliver(stroke("pen", "onMouseMove", "3.5"));
    TestHub::deliver(stroke("pen", "onMouseMove", "\"3\""));
    TestHub::deliver(control("annotation", R"({"x":1,"y":2,"deviceId":"pen"})"));
    EXPECT_TRUE(log.take().empty()) << "a stroke with a missing or mistyped key is ignored";

    // After removal the same device's stroke yields nothing, so the remove line is the only one
    // logged.
    TestHub::deliver(control("remove", R"({"deviceId":"pen"})"));
    TestHub::deliver(stroke("pen", "onMouseMove"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "remove pen" });
}

TEST(Annotation, OneRemovalEndsAControlAskedForTwice)
{
    auto& log = serverLog();
    // Two requests for one device followed by one remove leave it without control; the take()
    // below drops those three lines, and the stroke that follows must add none.
    TestHub::deliver(control("mirrorControl_request", R"({"deviceId":"twice"})"));
    TestHub::deliver(control("mirrorControl_request", R"({"deviceId":"twice"})"));
    TestHub::deliver(control("remove", R"({"deviceId":"twice"})"));
    log.take();
    TestHub::deliver(stroke("twice", "onMousePress"));
    EXPECT_TRUE(log.take().empty());
}

// A processor listener whose release asks the processor to release again, as a manager would.
class EchoingListener : public ZkAnnotationProcessorListener
{
public:
    void onMirrorControlRequest(const std::string&) override { }
    void onMirrorControlRemove(const std::string&) override { }
    void onAnnotation(const std::string&, const mouseEventPoint&, const std::string&) override { }
    // Calls back into the processor's release from inside its own release, the re-entry the test
    // below must survive without looping.
    void release() override
    {
        ++releases;
        processor->release();
    }
    std::shared_ptr<ZkAnnotationProcessor_PC> processor;
    int releases = 0;
};

// The processor releases its listener, the listener releases the processor again, and a count of 1
// shows the second processor release did not call the listener a second time.
TEST(AnnotationRelease, ProcessorAndListenerReleaseEachOtherOnce)
{
    TestHub::server();
    auto processor = std::make_shared<ZkAnnotationProcessor_PC>();
    auto listener = std::make_shared<EchoingListener>();
    listener->processor = processor;
    processor->setAnnotationListener(listener);
    processor->release();
    EXPECT_EQ(listener->releases, 1);
    // Clears the listener's shared pointer to the processor once the check is done.
    listener->processor.reset();
}

TEST(AnnotationRelease, ManagerReleaseEndsAfterOneRoundTrip)
{
    TestHub::server();
    auto manager = std::make_shared<ZkAnnotationManager_PC>();
    // init links the manager to the server's bridge; the second release checks that releasing an
    // already released manager does nothing more.
    manager->init();
    manager->release();
    manager->release();
    // Unregistered and unlinked: nothing keeps the manager alive but this test.
    EXPECT_EQ(manager.use_count(), 1);
}

} // namespace
