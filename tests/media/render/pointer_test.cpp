// Pointer input on the mirror control view: the mapping into the receiver's space and what is sent when.
#include "ViewHarness.h"
#include "support/LogCapture.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One case holds the view and picture sizes, a widget point, and the point expected in the
// receiver's space.
struct MapCase
{
    const char* name;
    QSize view;
    QSize picture;
    QPointF in;
    QPointF out;
};

void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointMapping : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(PointMapping, MapsIntoTheReceiverSpace)
{
    const MapCase c = GetParam();
    ViewHarness h(true, c.view);
    ASSERT_TRUE(h.exposed);
    // A solid grey frame of the case's size gives the view the picture size that convertPoints
    // maps through.
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(c.picture.width(), c.picture.height(), { 128, 128, 128 })));
    float x = float(c.in.x());
    float y = float(c.in.y());
    ASSERT_TRUE(h.view->convertPoints(x, y));
    // In the pillarbox cases a square picture is shown 560 wide from x 218. So x 778 is its right
    // edge, mapped to 1920, and x 100 lies 118 to its left, mapped below zero rather than clamped.
    EXPECT_NEAR(x, c.out.x(), 0.01);
    EXPECT_NEAR(y, c.out.y(), 0.01);
}

// 1920 x 1080 in 996 x 560 is about 995.56 x 560 at a horizontal offset of about 0.22.
INSTANTIATE_TEST_SUITE_P(Pointer, PointMapping,
    ::testing::Values(MapCase { "origin", { 996, 560 }, { 1920, 1080 }, { 0, 0 }, { 0, 0 } },
        MapCase { "centre", { 996, 560 }, { 1920, 1080 }, { 498, 280 }, { 497 * 1920 / (1920 * 560.0 / 1080), 540 } },
        MapCase {
            "corner", { 996, 560 }, { 1920, 1080 }, { 995, 559 }, { 994 * 1920 / (1920 * 560.0 / 1080), 1078.0714 } },
        MapCase { "pillarbox", { 996, 560 }, { 1080, 1080 }, { 778, 280 }, { 1920, 540 } },
        MapCase { "left margin", { 996, 560 }, { 1080, 1080 }, { 100, 0 }, { -118 * 1920 / 560.0, 0 } },
        MapCase { "letterbox", { 960, 720 }, { 1920, 1080 }, { 480, 90 }, { 960, 0 } }),
    [](const auto& info) {
        // gtest names allow only letters, digits and underscores, so the space in "left margin"
        // becomes '_'.
        std::string name = info.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(Pointer, NothingIsMappedBeforeTheFirstFrame)
{
    ViewHarness h(true, QSize(996, 560));
    float x = 10;
    float y = 20;
    // Before any frame the view has no picture size, so convertPoints fails and leaves both inputs
    // unchanged.
    EXPECT_FALSE(h.view->convertPoints(x, y));
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
}

// A 1920 x 1080 picture in a 960 x 540 view: every widget pixel maps to exactly twice its coordinates.
class PointerEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub = TestHub::bridgeOnly();
        ASSERT_TRUE(h.exposed);
        // This id is the "to" of every message checked in these tests.
        h.view->setDeviceId("rx-42");
        h.view->showMask(); // gives the annotation sender its receiver
        hub->clear();
    }

    void showPicture() { ASSERT_TRUE(h.deliver(I420TestFrame::solid(1920, 1080, { 128, 128, 128 }))); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The global position is taken from the view, so it agrees with the local point.
        QMouseEvent event(type, at, h.view->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(h.view, &event);
    }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonPress, at, b, b); }
    void move(QPoint at, Qt::MouseButtons held = Qt::LeftButton) { send(QEvent::MouseMove, at, Qt::NoButton, held); }
    void release(QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        send(QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }

    // Texts sent since the last call; the bridge sends on this thread, so they are all there already.
    std::vector<std::string> sent()
    {
        auto texts = hub->texts();
        // Clearing after reading makes each call return only the texts sent since the previous
        // one.
        hub->clear();
        return texts;
    }

    // A stroke point is a mirrorControl JSON escaped into the message string of a device
    // sendmessage. Coordinates are inserted as written, for example "200.0", and the default
    // colour is "#EA6666".
    static std::string annotation(
        const std::string& type, const std::string& x, const std::string& y, const std::string& colour = "#EA6666")
    {
        return R"({"address":"device","action":"sendmessage","data":{"to":"rx-42","message":"{\"address\":\"mirrorControl\",\"action\":\"annotation\",\"data\":{\"x\":)"
            + x + R"(,\"y\":)" + y + R"(,\"annotationColor\":\")" + colour + R"(\",\"type\":\")" + type
            + R"(\",\"mirrorControlType\":\"annotation\"}}"}})";
    }
    static std::string touch(const std::string& action, const std::string& x, const std::string& y)
    {
        // Touches go straight to touch_screen with a fixed touch_id of 1.
        return R"({"address":"touch_screen","action":")" + action + R"(","data":{"x":)" + x + R"(,"y":)" + y
            + R"(,"touch_id":1,"to":"rx-42"}})";
    }

    std::shared_ptr<RecordingHub> hub;
    // The harness is built as a member before SetUp runs; its 960 x 540 view makes the factor
    // exactly 2.
    ViewHarness h { true, QSize(960, 540) };
};

TEST_F(PointerEvents, AnnotationStrokesAreSentBetweenPressAndRelease)
{
    // slot_Annotation turns on annotation mode; its argument is not used.
    h.view->slot_Annotation("ignored");
    press({ 10, 10 });
    move({ 20, 20 });
    release({ 20, 20 });
    // Before the first frame nothing is sent and no local stroke is kept.
    EXPECT_TRUE(sent().empty()) << "nothing before the first frame";
    EXPECT_TRUE(h.view->strokePoints().isEmpty());

    showPicture();
    // Each coordinate doubles, so (100, 50) is sent as 200.0, 100.0. Every move is sent, even the
    // one-pixel step to (101, 52).
    press({ 100, 50 });
    move({ 101, 52 });
    move({ 110, 60 });
    release({ 120, 70 });
    EXPECT_EQ(sent(),
        (std::vector<std::string> { annotation("onMousePress", "200.0", "100.0"),
            annotation("onMouseMove", "202.0", "104.0"), annotation("onMouseMove", "220.0", "120.0"),
            annotation("onMouseRelease", "240.0", "140.0") }));

    // Other buttons are ignored, and so are moves with no stroke open.
    press({ 5, 5 }, Qt::RightButton);
    move({ 6, 6 }, Qt::RightButton);
    release({ 6, 6 }, Qt::RightButton);
    EXPECT_TRUE(sent().empty());

    // The colour from slot_ChangeColor goes into every later annotation message.
    h.view->slot_ChangeColor("#096DD9");
    press({ 300, 200 });
    release({ 300, 200 });
    EXPECT_EQ(sent(),
        (std::vector<std::string> { annotation("onMousePress", "600.0", "400.0", "#096DD9"),
            annotation("onMouseRelease", "600.0", "400.0", "#096DD9") }));
    // A click leaves a stroke of three points at one place: two from the press, one from the release.
    EXPECT_EQ(h.view->strokePoints(), QVector<QPoint>({ { 300, 200 }, { 300, 200 }, { 300, 200 } }));
}

TEST_F(PointerEvents, TouchesAreSentOnlyBetweenASentDownAndItsUp)
{
    // Entering remote control sends a start for the device at once.
    h.view->slot_RemoteControl("rx-42");
    EXPECT_EQ(sent(),
        std::vector<std::string> { R"({"address":"touch_screen","action":"start","data":{"device_id":"rx-42"}})" });
    press({ 10, 10 });
    move({ 11, 11 });
    release({ 11, 11 });
    EXPECT_TRUE(sent().empty()) << "nothing before the first frame";

    showPicture();
    // A hover move and a whole right-button sequence send nothing; touches need a left-button down
    // first.
    move({ 40, 40 }, Qt::NoButton);
    press({ 50, 60 }, Qt::RightButton);
    move({ 55, 65 }, Qt::RightButton);
    release({ 55, 65 }, Qt::RightButton);
    EXPECT_TRUE(sent().empty()) << "a move needs a sent down";

    press({ 50, 60 });
    move({ 55, 65 });
    release({ 60, 70 });
    // After the up, a hover move sends nothing until the next down.
    move({ 61, 71 }, Qt::NoButton);
    EXPECT_EQ(sent(),
        (std::vector<std::string> {
            touch("down", "100.0", "120.0"), touch("move", "110.0", "130.0"), touch("up", "120.0", "140.0") }));
}

// A drag in remote control sends dozens of moves a second: none of them prints a line or leaves a record.
TEST_F(PointerEvents, ADragLogsItsEndsOnlyAndPrintsNothing)
{
    h.view->slot_RemoteControl("rx-42");
    showPicture();
    LogCapture debug(QtDebugMsg);
    testing::internal::CaptureStdout();
    press({ 50, 60 });
    // Each of the twenty moves is sent but not logged; only the down and the up leave debug
    // records.
    for (int i = 1; i <= 20; ++i) {
        move({ 50 + i, 60 + i });
    }
    release({ 70, 80 });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const auto records = debug.take();
    ASSERT_EQ(records.size(), 2u) << testing::PrintToString(records);
    EXPECT_EQ(records.front().rfind("down ", 0), 0u) << records.front();
    EXPECT_EQ(records.back().rfind("up ", 0), 0u) << records.back();
    // The expected count is 1 start, 1 down, 20 moves and 1 up, which is 23.
    EXPECT_EQ(sent().size(), 1u + 1 + 20 + 1) << "start, down, the moves and up are all sent";
}

TEST_F(PointerEvents, AStrokeOpenedWhenThePictureGoesAwayIsClosedAtItsLastPoint)
{
    showPicture();
    h.view->slot_Annotation("ignored");
    press({ 100, 50 });
    // The picture size is lost, so the move is dropped and the release is sent at the press point,
    // which still closes the stroke on the receiver.
    h.view->startPlaying(); // forgets the picture size until the next frame
    move({ 110, 60 });
    release({ 120, 70 });
    EXPECT_EQ(sent(),
        (std::vector<std::string> {
            annotation("onMousePress", "200.0", "100.0"), annotation("onMouseRelease", "200.0", "100.0") }));
}

TEST_F(PointerEvents, TheLocalStrokeIsHiddenOnceAfterTheRelease)
{
    showPicture();
    h.view->slot_Annotation("ignored");
    press({ 100, 50 });
    move({ 110, 60 });
    release({ 120, 70 });
    // The press adds two points, the move one and the release one, giving four.
    EXPECT_EQ(h.view->strokePoints().size(), 4);
    EXPECT_FALSE(h.view->isStrokeHidden());
    // A timer hides the stroke kStrokeHideMs after the release. It clears the points and stops
    // itself, so it fires only once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.view->isStrokeHidden(); }, YUVOpenGLWidget::kStrokeHideMs + 2000));
    EXPECT_TRUE(h.view->strokePoints().isEmpty());
    EXPECT_FALSE(h.view->isStrokeTimerActive());
}

TEST_F(PointerEvents, ModeSlotsAndAnnotationCommands)
{
    h.view->showMask();
    hub->clear();
    h.view->showMask();
    const std::string wrap = R"({"address":"device","action":"sendmessage","data":{"to":"rx-42","message":")";
    // Only the last showMask's texts are checked: a request for the device, then showAll. Commands
    // carry "#096DD9".
    EXPECT_EQ(sent(),
        (std::vector<std::string> { wrap
                + R"({\"address\":\"mirrorControl\",\"action\":\"mirrorControl_request\",\"data\":{\"deviceId\":\"rx-42\"}}"}})",
            annotation("showAll", "0.0", "0.0", "#096DD9") }));
    h.view->slot_Annotation("ignored");
    EXPECT_TRUE(h.view->isAnnotationMode());
    h.view->slot_Undo();
    h.view->slot_ClearAnnotation();
    h.view->slot_hideAnnotation();
    // Undo sends undo, while both clearing and hiding send clearAll.
    EXPECT_EQ(sent(),
        (std::vector<std::string> { annotation("undo", "0.0", "0.0", "#096DD9"),
            annotation("clearAll", "0.0", "0.0", "#096DD9"), annotation("clearAll", "0.0", "0.0", "#096DD9") }));
    // Switching to remote control leaves annotation mode.
    h.view->slot_RemoteControl("rx-42");
    EXPECT_TRUE(h.view->isRemoteControlMode());
    EXPECT_FALSE(h.view->isAnnotationMode());
}

TEST(Pointer, ClosingTheMirrorViewEndsAnnotationAndTouch)
{
    auto hub = TestHub::bridgeOnly();
    {
        ViewHarness h(true, QSize(960, 540));
        h.view->setDeviceId("rx-42");
        h.view->showMask();
        h.view->slot_RemoteControl("rx-42");
        hub->clear();
    }
    // Leaving the scope destroys the harness and its view. That sends remove for the mirror
    // control and then stop for touch, in that order.
    EXPECT_EQ(hub->texts(),
        (std::vector<std::string> {
            R"({"address":"device","action":"sendmessage","data":{"to":"rx-42","message":"{\"address\":\"mirrorControl\",\"action\":\"remove\",\"data\":{\"deviceId\":\"rx-42\"}}"}})",
            R"({"address":"touch_screen","action":"stop","data":{"device_id":"rx-42"}})" }));
}

} // namespace
