// The view bound to a received stream: frames arrive on the hub's own thread through the media sink.
#include "ViewHarness.h"
#include "cast/mediasink/SinkWatcher.h"
#include "cast/mediasink/StreamInjector.h"
#include "media/sound/audioStreamListener.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Messages the view is expected to send to the hub when it starts playing a sink and when it lets
// the sink go.
const std::string kKeyFrame = R"({"address":"mediasink","action":"request_keyframe","data":{"sinkId":"view"}})";
const std::string kDisconnect = R"({"address":"mediasink","action":"disconnect","data":{"sinkId":"view"}})";

class StreamBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The create message makes the watcher hold a sink named view for device tv1, which tests
        // then bind to the view.
        auto watcher = SinkWatcher::instance();
        TestHub::deliver(R"({"address":"mediasink","action":"create","data":{"sinkId":"view","deviceId":"tv1"}})");
        sink = watcher->sink("view");
        ASSERT_TRUE(sink);
        ASSERT_TRUE(h.exposed);
        hub = RecordingHub::current();
        // Cleared after setup so the recording starts with the test itself.
        hub->clear();
    }

    bool inject(const I420TestFrame& frame)
    {
        // The frame goes in as a header plus its three planes. settle reports whether delivery
        // finished; the view may learn of the frame later, hence the waits that follow.
        StreamInjector::video(
            StreamInjector::videoHeader("view", frame.width, frame.height), { frame.y, frame.u, frame.v });
        return StreamInjector::settle();
    }

    std::shared_ptr<MediaSink_PC> sink;
    std::shared_ptr<RecordingHub> hub;
    // Constructed before SetUp runs, so SetUp can check that its window is shown.
    ViewHarness h { false };
};

TEST_F(StreamBinding, FramesFromTheHubAreShownAndStoppingReleasesTheStream)
{
    h.view->addMediaSink(sink);
    h.view->startPlaying();
    EXPECT_EQ(TestHub::lastSent(1), kKeyFrame);
    EXPECT_TRUE(h.view->viewBar()->isVisible());
    EXPECT_FALSE(h.view->playButton()->isVisible());

    const auto cyan = I420TestFrame::fromRgb(20, 220, 230);
    // An odd 1921 x 1081 frame through the sink, checked in the middle of the 528 x 360 view.
    ASSERT_TRUE(inject(I420TestFrame::solid(1921, 1081, cyan)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.view->videoSize() == QSize(1921, 1081); }, ViewHarness::kWaitMs));
    const QColor got = h.grab().pixelColor(264, 180);
    const QColor expected = I420TestFrame::shaded(cyan);
    EXPECT_NEAR(got.red(), expected.red(), 4);
    EXPECT_NEAR(got.green(), expected.green(), 4);
    EXPECT_NEAR(got.blue(), expected.blue(), 4);

    h.view->stopPlaying();
    EXPECT_EQ(TestHub::lastSent(2), kDisconnect);
    EXPECT_FALSE(h.view->mediaSink());
    EXPECT_FALSE(h.view->audioListener()->isRunning());
    // Detached: later frames reach nobody.
    ASSERT_TRUE(inject(I420TestFrame::solid(640, 360, cyan)));
    QCoreApplication::processEvents();
    // Still the earlier size: the 640 x 360 frame was not stored.
    EXPECT_EQ(h.view->videoSize(), QSize(1921, 1081));
}

TEST_F(StreamBinding, CloseThenPlayAsksTheReceiverAgain)
{
    h.view->setDeviceId("tv1");
    h.view->addMediaSink(sink);
    h.view->startPlaying();
    hub->clear();
    QTest::mouseClick(h.view->findChildren<QPushButton*>().at(4), Qt::LeftButton); // close, last in the bar
    EXPECT_FALSE(h.view->isPlaying());
    EXPECT_TRUE(h.view->playButton()->isVisible());
    EXPECT_FALSE(h.view->viewBar()->isVisible());
    EXPECT_EQ(TestHub::lastSent(1), kDisconnect);

    // Playing again sends tv1 a localcast request, wrapped as escaped JSON text inside a device
    // sendmessage.
    QTest::mouseClick(h.view->playButton(), Qt::LeftButton);
    EXPECT_TRUE(h.view->isPlaying());
    EXPECT_FALSE(h.view->playButton()->isVisible());
    EXPECT_EQ(TestHub::lastSent(2),
        R"({"address":"device","action":"sendmessage","data":{"to":"tv1","message":"{\"address\":\"localcast\",\"action\":\"request\",\"data\":{\"deviceId\":\"tv1\"}}"}})");
}

TEST_F(StreamBinding, CannotPreviewOverlayStaysUntilTheFirstPaintAfterPlaying)
{
    h.view->addMediaSink(sink);
    h.view->showCannotPreview();
    h.view->showCannotPreview(); // shown again: the first overlay's labels must not linger
    // Exactly three direct labels shows the second call replaced the first overlay's labels rather
    // than adding to them.
    EXPECT_EQ(h.view->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_FALSE(h.view->isPlaying());
    EXPECT_FALSE(h.view->viewBar()->isVisible());
    ASSERT_NE(h.view->layout(), nullptr);
    // The overlay lives in the view's layout, which only a paint after startPlaying removes, along
    // with the labels.
    h.grab();
    EXPECT_NE(h.view->layout(), nullptr) << "not playing: the overlay stays";
    h.view->startPlaying();
    h.grab();
    EXPECT_EQ(h.view->layout(), nullptr);
    EXPECT_TRUE(h.view->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_TRUE(h.view->viewBar()->isVisible());
}

TEST_F(StreamBinding, BarSitsFurtherRightWithoutTheSoundButton)
{
    h.view->startPlaying();
    h.view->updateViewBar();
    const int x = h.view->viewBar()->x();
    // 528 is the view width. Without the sound button the bar moves 30 pixels right, and it sits
    // 10 pixels above the bottom of the 360-pixel view.
    EXPECT_EQ(x, 528 - 100);
    h.view->hideVoiceBth();
    EXPECT_EQ(h.view->viewBar()->x(), x + 30);
    EXPECT_EQ(h.view->viewBar()->y(), 360 - h.view->viewBar()->height() - 10);
}

TEST_F(StreamBinding, EscapeOutsideFullScreenIsSwallowedAndOtherKeysPassOn)
{
    h.view->startPlaying();
    // Escape is accepted even outside full screen, other keys are left unaccepted, and no key
    // moves the view out of its window.
    const struct
    {
        int key;
        bool accepted;
    } cases[] = { { Qt::Key_Escape, true }, { Qt::Key_A, false }, { Qt::Key_Return, false } };
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(h.view, &press);
        EXPECT_EQ(press.isAccepted(), c.accepted) << c.key;
        EXPECT_FALSE(h.view->isShowFullScreen()) << c.key;
        EXPECT_EQ(h.view->parentWidget(), h.window.get()) << c.key;
    }
}

} // namespace
