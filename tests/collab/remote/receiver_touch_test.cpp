// The receiver's touches as this computer's mouse: what reaches the mouse, in order, for touches that the
// casting layer delivers on its own threads.
#include "cast/core/DiZazaDuviri.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "collab/remote/ZkRemoteControlListener.h"
#include "support/FakeDisplayLayout.h"
#include "support/LogCapture.h"
#include "support/RecordingMouseEventPoster.h"
#include "support/TestHub.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<QString>;

std::string touch(const std::string& action, int x, int y, int touchId = 0)
{
    return R"({"address":"touch_host","action":"touch_on)" + action + R"(","data":{"x":)" + std::to_string(x)
        + R"(,"y":)" + std::to_string(y) + R"(,"touchId":)" + std::to_string(touchId) + "}}";
}

class ReceiverTouch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestHub::server();
        manager = DiZazaDuviri::getInstance()->getRemoteControlManager();
    }

    void TearDown() override
    {
        manager->stopReceiveRemoteData();
        RecordingMouseEventPoster::uninstall();
        FakeDisplayLayout::uninstall();
    }

    // A listener for this layout, registered and receiving.
    void listen(const QList<DisplayMonitor>& monitors)
    {
        FakeDisplayLayout::install(monitors);
        poster = RecordingMouseEventPoster::install();
        listener = std::make_shared<ZkRemoteControlListener>();
        manager->addRemoteControlListener(listener);
        manager->startReceiveRemoteData();
    }

    std::shared_ptr<ZkRemoteControlManager> manager;
    std::shared_ptr<RecordingMouseEventPoster> poster;
    std::shared_ptr<ZkRemoteControlListener> listener;
};

const QList<DisplayMonitor> kOneDisplay { FakeDisplayLayout::monitor(0, 0, 1920, 1080, true) };

struct SequenceCase
{
    const char* name;
    std::vector<std::string> incoming;
    bool stopAfter;
    Lines expected;
};

TEST_F(ReceiverTouch, TouchesBecomeMovesAndLeftButtonEventsInOrder)
{
    const SequenceCase cases[] = {
        { "tap", { touch("Down", 100, 200), touch("Up", 100, 200) }, false,
            { "move 100,200", "down 100,200", "move 100,200", "up 100,200" } },
        { "drag", { touch("Down", 10, 10), touch("Move", 20, 25), touch("Move", 30, 35), touch("Up", 40, 45) }, false,
            { "move 10,10", "down 10,10", "move 20,25", "move 30,35", "move 40,45", "up 40,45" } },
        // A cancelled touch leaves the button down until reception stops, which lets it go where it was.
        { "cancel then stop", { touch("Down", 5, 6), touch("Move", 7, 8), touch("Cancel", 9, 9) }, true,
            { "move 5,6", "down 5,6", "move 7,8", "move 7,8", "up 7,8" } },
        { "two fingers share the pointer",
            { touch("Down", 10, 10, 1), touch("Down", 500, 600, 2), touch("Move", 20, 20, 1), touch("Up", 500, 600, 2),
                touch("Up", 20, 20, 1) },
            false,
            { "move 10,10", "down 10,10", "move 500,600", "down 500,600", "move 20,20", "move 500,600", "up 500,600",
                "move 20,20", "up 20,20" } },
        { "clicks are never asked for", { touch("Click", 1, 1) }, false, {} },
    };
    listen(kOneDisplay);
    for (const auto& c : cases) {
        manager->startReceiveRemoteData();
        poster->clear();
        for (const auto& text : c.incoming) {
            TestHub::deliver(text);
        }
        if (c.stopAfter) {
            manager->stopReceiveRemoteData();
        }
        EXPECT_EQ(poster->lines(), c.expected) << c.name;
    }
}

struct ClampCase
{
    const char* name;
    QList<DisplayMonitor> monitors;
    int x;
    int y;
    QString expected;
};

TEST_F(ReceiverTouch, PointsStayOnTheMainDisplay)
{
    const QList<DisplayMonitor> mainFirst { FakeDisplayLayout::monitor(0, 0, 1920, 1080, true),
        FakeDisplayLayout::monitor(1920, 0, 2560, 1440) };
    // Nothing at the origin: the primary display is the main one, and points are its own.
    const QList<DisplayMonitor> mainRight { FakeDisplayLayout::monitor(0, 1080, 2560, 1440),
        FakeDisplayLayout::monitor(1920, 0, 1280, 720, true) };
    const ClampCase cases[] = {
        { "inside", mainFirst, 958, 540, "move 958,540" },
        { "beyond the right and top", mainFirst, 5000, -20, "move 1919,0" },
        { "wider than X's 16 bits", mainFirst, 70000, 500, "move 1919,500" },
        { "left of and below", mainFirst, -5, 2000, "move 0,1079" },
        { "last pixel", mainFirst, 1919, 1079, "move 1919,1079" },
        { "main to the right: inside", mainRight, 100, 100, "move 100,100" },
        { "main to the right: its own size", mainRight, 1500, 900, "move 1279,719" },
        // Narrowed only after clamping: these wrapped to the opposite edge when rounded through float and int.
        { "at the int limit", mainFirst, 2147483647, 2147483647, "move 1919,1079" },
        { "just below the int limit", mainFirst, 2147483600, 500, "move 1919,500" },
        { "at the lowest int", mainFirst, -2147483647 - 1, -2147483647 - 1, "move 0,0" },
        { "main to the right: at the int limit", mainRight, 2147483647, 0, "move 1279,0" },
    };
    for (const auto& c : cases) {
        listen(c.monitors);
        TestHub::deliver(touch("Move", c.x, c.y));
        EXPECT_EQ(poster->lines(), Lines { c.expected }) << c.name;
    }
}

TEST_F(ReceiverTouch, InjectingThreadsAndSwitchingReceptionNeverDeadlock)
{
    listen(kOneDisplay);
    constexpr int kTouches = 400;
    constexpr int kSwitches = 200;
    std::atomic<bool> switching { true };
    std::atomic<int> finished { 0 };
    // Each thread goes on until the switching is over, so touches land both on and off reception.
    auto inject = [&](int base) {
        for (int i = 0; i < kTouches || switching; ++i) {
            const int x = base + i % 50;
            manager->onTouchDown(OnRemoteTouchEvent(x, x, base));
            manager->onTouchMove(OnRemoteTouchEvent(x + 1, x, base));
            manager->onTouchUp(OnRemoteTouchEvent(x + 2, x, base));
        }
        ++finished;
    };
    std::thread first(inject, 100);
    std::thread second(inject, 900);
    for (int i = 0; i < kSwitches; ++i) {
        manager->stopReceiveRemoteData();
        manager->startReceiveRemoteData();
    }
    switching = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (finished < 2 && std::chrono::steady_clock::now() < deadline) {
        QThread::yieldCurrentThread();
    }
    if (finished < 2) {
        first.detach();
        second.detach();
        FAIL() << "the injecting threads are stuck";
    }
    first.join();
    second.join();
    manager->stopReceiveRemoteData();

    const auto events = poster->events();
    ASSERT_FALSE(events.empty());
    int downs = 0;
    int ups = 0;
    IMouseEventPoster::Kind lastButton = IMouseEventPoster::Kind::LeftUp;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == IMouseEventPoster::Kind::Moved) {
            continue;
        }
        ASSERT_GT(i, 0u);
        EXPECT_EQ(events[i - 1].kind, IMouseEventPoster::Kind::Moved) << i;
        EXPECT_EQ(events[i - 1].point, events[i].point) << i;
        (events[i].kind == IMouseEventPoster::Kind::LeftDown ? downs : ups)++;
        lastButton = events[i].kind;
    }
    // One pointer for every finger: whatever got through, the button is not left down.
    EXPECT_GT(downs, 0);
    EXPECT_GT(ups, 0);
    EXPECT_EQ(lastButton, IMouseEventPoster::Kind::LeftUp);
}

// A receiver's drag sends dozens of moves a second: its ends are logged, its moves are not.
TEST_F(ReceiverTouch, ADragLogsItsEndsOnly)
{
    listen(kOneDisplay);
    LogCapture debug(QtDebugMsg);
    TestHub::deliver(touch("Down", 10, 10));
    for (int i = 1; i <= 20; ++i) {
        TestHub::deliver(touch("Move", 10 + i, 10 + i));
    }
    TestHub::deliver(touch("Up", 30, 30));
    std::vector<std::string> mouse;
    for (const std::string& record : debug.take()) {
        if (record.rfind("Mouse ", 0) == 0) {
            mouse.push_back(record);
        }
    }
    EXPECT_EQ(mouse, (std::vector<std::string> { "Mouse pressed at: 10 10", "Mouse release at: 30 30" }));
}

} // namespace
