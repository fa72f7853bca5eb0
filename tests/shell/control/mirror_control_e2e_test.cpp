// Mirror control through the real main window and a simulated receiver: the grant opens the window on the
// receiver's screen, the view and the toolbar drive the receiver, and every way of ending control releases it.
#include "ControlEndToEnd.h"

#include <QImage>

namespace {

using Texts = std::vector<std::string>;

// Builds the whole text of an annotation message at the origin in the default colour, so the tests
// can compare whole messages. Any change in the field order or spacing on either side breaks the
// comparisons.
std::string annotation(const std::string& type)
{
    return R"(mirrorControl/annotation {"x":0.0,"y":0.0,"annotationColor":"#096DD9","type":")" + type
        + R"(","mirrorControlType":"annotation"})";
}

// These prefixes filter what a release sends. Both ways out of control are expected to send them
// in the same order: a clearAll annotation, the sink disconnect, touch_host/stop, then
// control/stop.
const Texts kEnds { "mirrorControl/annotation", "mediasink/disconnect", "touch_host/stop", "control/stop" };

class MirrorControlEndToEnd : public ControlEndToEnd
{
};

TEST_F(MirrorControlEndToEnd, GrantShowsTheReceiverAndTheViewDrivesIt)
{
    // The mark comes before opening, so that receivedSinceMark holds the whole grant, from the
    // permission request onward.
    mark();
    MirrorControlWindow* control = openMirrorControl();
    ASSERT_NE(control, nullptr);
    // clearAll is the last message the grant is expected to send. Once it has arrived, the
    // comparison below sees a complete record.
    ASSERT_TRUE(receives(
        "mirrorControl/annotation {\"x\":0.0,\"y\":0.0,\"annotationColor\":\"#096DD9\",\"type\":\"clearAll\""));
    EXPECT_EQ(receivedSinceMark({ "control_permissions/", "mediapusher/invite_pusher", "control/", "mirrorControl/",
                  "touch_screen/" }),
        (Texts {
            R"(control_permissions/request {"connId":"sim-9100","name":")" + ownName + R"(","deviceId":"sim-9100"})",
            R"(mediapusher/invite_pusher {"asource":"playout","vsource":"screen","cameraName":"","microphoneName":"","type":"datachannel","deviceId":"sim-9100"})",
            R"(control/start {"device_id":"sim-9100"})",
            R"(mirrorControl/mirrorControl_request {"deviceId":"sim-9100"})", annotation("showAll"),
            R"(touch_screen/start {"device_id":"sim-9100"})", annotation("clearAll") }));
    YUVOpenGLWidget* view = control->view();
    // Waits for the receiver's 1920 x 1080 picture before grabbing it. An all-gray framebuffer
    // would mean no frame was drawn.
    ASSERT_TRUE(waitUntil([view] { return view->videoSize() == QSize(1920, 1080); }));
    EXPECT_FALSE(view->grabFramebuffer().allGray()) << "the receiver's picture is not drawn";

    // Touch mode: a click in the middle of the view is the middle of the receiver's screen.
    mark();
    onView(control, QEvent::MouseButtonPress, QPoint(498, 280));
    onView(control, QEvent::MouseButtonRelease, QPoint(498, 280));
    ASSERT_TRUE(receives("touch_screen/up"));
    // The press and the release at the same point give one down and one up with touch_id 1, both
    // at the receiver's centre (958.5, 540.0).
    EXPECT_EQ(receivedSinceMark({ "touch_screen/" }),
        (Texts { R"(touch_screen/down {"x":958.5,"y":540.0,"touch_id":1,"to":"sim-9100"})",
            R"(touch_screen/up {"x":958.5,"y":540.0,"touch_id":1,"to":"sim-9100"})" }));
    mark();
    onView(control, QEvent::MouseButtonPress, QPoint(100, 100));
    onView(control, QEvent::MouseMove, QPoint(200, 150));
    onView(control, QEvent::MouseMove, QPoint(300, 200));
    onView(control, QEvent::MouseButtonRelease, QPoint(300, 200));
    ASSERT_TRUE(receives("touch_screen/up"));
    Texts kinds;
    // Only the kind before the first space is kept, because the moved coordinates are not checked
    // here. A drag with two moves must give down, move, move, up.
    for (const std::string& text : receivedSinceMark({ "touch_screen/" })) {
        kinds.push_back(text.substr(0, text.find(' ')));
    }
    EXPECT_EQ(kinds, (Texts { "touch_screen/down", "touch_screen/move", "touch_screen/move", "touch_screen/up" }));

    // Annotation in blue.
    click(toolbarButton(control, "penButton"));
    // The pen button only opens a popup; the colour is chosen from it before drawing.
    ASSERT_TRUE(waitUntil([control] { return control->toolbar()->popup()->isVisible(); }));
    click(control->toolbar()->popup()->findChild<QPushButton*>("blueButton"));
    mark();
    onView(control, QEvent::MouseButtonPress, QPoint(100, 100));
    onView(control, QEvent::MouseMove, QPoint(200, 150));
    onView(control, QEvent::MouseButtonRelease, QPoint(200, 150));
    ASSERT_TRUE(receives("mirrorControl/annotation"));
    // A press, a move and a release give three annotation messages. The loop waits for all three,
    // then checks that each carries the blue colour; no touch messages may go out while
    // annotating.
    ASSERT_TRUE(waitUntil([this] { return receivedSinceMark({ "mirrorControl/" }).size() == 3; }));
    for (const std::string& stroke : receivedSinceMark({ "mirrorControl/" })) {
        EXPECT_NE(stroke.find(R"("annotationColor":"#3C98F8")"), std::string::npos) << stroke;
    }
    EXPECT_TRUE(receivedSinceMark({ "touch_screen/" }).empty());

    mark();
    // The screenshot request is the last one expected. Waiting for it makes the undo, key 17 and
    // clearAll messages before it certain to have arrived.
    click(toolbarButton(control, "undoButton"));
    click(toolbarButton(control, "homeButton"));
    click(toolbarButton(control, "screenshotButton"));
    ASSERT_TRUE(receives("screen_shot/screenShot"));
    EXPECT_EQ(receivedSinceMark({ "mirrorControl/", "control/", "screen_shot/" }),
        (Texts { annotation("undo"), R"(control/keyUp {"key":17})", annotation("clearAll"),
            R"(screen_shot/screenShot {"connect":"sim-9100"})" }));
}

TEST_F(MirrorControlEndToEnd, EveryWayOutReleasesTheReceiver)
{
    MirrorControlWindow* control = openMirrorControl();
    ASSERT_NE(control, nullptr);
    // The view's media sink must exist before reading the receiver's sinkId, which the disconnect
    // message must name.
    ASSERT_TRUE(waitUntil([control] { return control->view()->mediaSink() != nullptr; }));
    const std::string firstSink = simHub()->receiver(kPort).sinkId;

    // The window's own close button.
    mark();
    // Closing through the title bar must hide the window and send the four end messages carrying
    // the first sink's id.
    click(control->titleBar()->findChild<QPushButton*>("closeButton"));
    ASSERT_TRUE(receives("control/stop"));
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(receivedSinceMark(kEnds),
        (Texts { annotation("clearAll"), R"(mediasink/disconnect {"sinkId":")" + firstSink + "\"}",
            "touch_host/stop {}", "control/stop {}" }));

    // A new grant shows a new stream in the same window.
    ASSERT_EQ(openMirrorControl(), control);
    ASSERT_TRUE(waitUntil([&] {
        return control->view()->mediaSink() && simHub()->receiver(kPort).sinkId != firstSink
            && control->view()->videoSize() == QSize(1920, 1080);
    }));
    const std::string secondSink = simHub()->receiver(kPort).sinkId;

    // The receiver takes the permission away: the same road as the close button.
    mark();
    // A control status of 1 from the receiver must end control exactly as the close button did,
    // naming the second sink.
    ASSERT_TRUE(simHub()->changeControlStatus(kPort, 1));
    ASSERT_TRUE(receives("control/stop"));
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(receivedSinceMark(kEnds),
        (Texts { annotation("clearAll"), R"(mediasink/disconnect {"sinkId":")" + secondSink + "\"}",
            "touch_host/stop {}", "control/stop {}" }));
}

} // namespace
