// What the annotation and touch senders put on the wire, byte for byte.
#include "collab/senders/annotation/AnnotationSource.h"
#include "collab/senders/touch/ZkRemoteControlSource.h"
#include "support/TestHub.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kReceiver = "rx-42";

struct WireCase
{
    const char* name;
    std::function<void()> call;
    std::string expected;
};

class Senders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub = TestHub::bridgeOnly();
        hub->clear();
        annotation->setDeviceId(kReceiver);
        touch->setDeviceId(kReceiver);
    }

    // Runs each call on its own and checks the one text it sends.
    void expectWire(const std::vector<WireCase>& cases)
    {
        for (const auto& c : cases) {
            hub->clear();
            c.call();
            ASSERT_TRUE(hub->waitForTextCount(1, TestHub::kWaitMs)) << c.name;
            const auto texts = hub->texts();
            ASSERT_EQ(texts.size(), 1u) << c.name;
            EXPECT_EQ(texts[0], c.expected) << c.name;
        }
    }

    std::shared_ptr<RecordingHub> hub;
    std::shared_ptr<AnnotationSource> annotation = std::make_shared<AnnotationSource>();
    std::shared_ptr<ZkRemoteControlSource> touch = std::make_shared<ZkRemoteControlSource>();
};

std::string wrapped(const std::string& inner)
{
    std::string escaped;
    for (char c : inner) {
        if (c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    return R"({"address":"device","action":"sendmessage","data":{"to":"rx-42","message":")" + escaped + R"("}})";
}

TEST_F(Senders, AnnotationMessagesAreWrappedForTheReceiver)
{
    const mouseEventPoint red(958.5f, 540.0f, "#EA6666", "annotation");
    const std::string defaults = R"("x":0.0,"y":0.0,"annotationColor":"#096DD9")";
    auto annotationText = [](const std::string& point, const std::string& type) {
        return wrapped(R"({"address":"mirrorControl","action":"annotation","data":{)" + point + R"(,"type":")" + type
            + R"(","mirrorControlType":"annotation"}})");
    };
    const std::string redPoint = R"("x":958.5,"y":540.0,"annotationColor":"#EA6666")";
    expectWire({
        { "start", [&] { annotation->startMirrorControl(); },
            wrapped(R"({"address":"mirrorControl","action":"mirrorControl_request","data":{"deviceId":"rx-42"}})") },
        { "stop", [&] { annotation->stopMirrorControl(); },
            wrapped(R"({"address":"mirrorControl","action":"remove","data":{"deviceId":"rx-42"}})") },
        { "press", [&] { annotation->onMousePress(red); }, annotationText(redPoint, "onMousePress") },
        { "move", [&] { annotation->onMouseMove(red); }, annotationText(redPoint, "onMouseMove") },
        { "release", [&] { annotation->onMouseRelease(red); }, annotationText(redPoint, "onMouseRelease") },
        { "clearAll", [&] { annotation->clearAll(); }, annotationText(defaults, "clearAll") },
        { "undo", [&] { annotation->undo(); }, annotationText(defaults, "undo") },
        { "hideAll", [&] { annotation->hideAll(); }, annotationText(defaults, "hideAll") },
        { "showAll", [&] { annotation->showAll(); }, annotationText(defaults, "showAll") },
        { "explicit type", [&] { annotation->sendDataMessage("custom", mouseEventPoint(-3.25f, 1080.0f)); },
            annotationText(R"("x":-3.25,"y":1080.0,"annotationColor":"#096DD9")", "custom") },
    });
}

TEST_F(Senders, TouchMessagesNameTheReceiverInsideTheirData)
{
    const RemoteMouseEvent e(1, 958.5f, 540.0f);
    auto touchText = [](const std::string& action, const std::string& point) {
        return R"({"address":"touch_screen","action":")" + action + R"(","data":{)" + point
            + R"(,"touch_id":1,"to":"rx-42"}})";
    };
    const std::string point = R"("x":958.5,"y":540.0)";
    expectWire({
        { "down", [&] { touch->onTouchDown(e); }, touchText("down", point) },
        { "move", [&] { touch->onTouchMove(e); }, touchText("move", point) },
        { "up", [&] { touch->onTouchUp(e); }, touchText("up", point) },
        { "cancel", [&] { touch->onTouchCancel(e); }, touchText("cancel", point) },
        { "outside the picture", [&] { touch->onTouchDown(RemoteMouseEvent(1, -0.5f, 1200.0f)); },
            touchText("down", R"("x":-0.5,"y":1200.0)") },
        { "start", [&] { touch->startRemoteControl(); },
            R"({"address":"touch_screen","action":"start","data":{"device_id":"rx-42"}})" },
        { "stop", [&] { touch->stopRemoteControl(); },
            R"({"address":"touch_screen","action":"stop","data":{"device_id":"rx-42"}})" },
    });
}

TEST_F(Senders, BeforeTheReceiverIsKnownMessagesCarryAnEmptyId)
{
    AnnotationSource fresh;
    hub->clear();
    fresh.startMirrorControl();
    EXPECT_EQ(TestHub::lastSent(1),
        R"({"address":"device","action":"sendmessage","data":{"to":"","message":"{\"address\":\"mirrorControl\",\"action\":\"mirrorControl_request\",\"data\":{\"deviceId\":\"\"}}"}})");
}

} // namespace
