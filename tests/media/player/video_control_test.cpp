// The shared-video control window against a real status adaptor.
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "media/player/videoControlWidget.h"
#include "support/QtPrinters.h"
#include "support/TestHub.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// These widgets draw without OpenGL. Without the X server's GL integration no Mesa driver is loaded and
// unloaded again, whose one-time allocations the leak checker cannot trace back to it.
[[maybe_unused]] static const bool noGlIntegration = [] {
    // The lambda runs once during static initialisation; the bool exists only so that it runs.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

namespace {

// Members are built in declaration order, adaptor before window, and destroyed in reverse, so the
// window goes before the adaptor it was handed.
class VideoControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub = TestHub::server();
        adaptor.setInfo("clip.mp4", "tv1");
        // "file-1" is the id that stop reports are matched against; the path supplies the name the
        // window shows.
        window.setFileName("file-1", "/home/me/Videos/clip.mp4");
        window.addAdaptor(&adaptor);
        // Clearing after setup means each test sees only the messages its own actions send.
        hub->clear();
    }

    // Reports come from a hub thread in the program; here they are emitted directly and delivered at once.
    void report(const std::function<void()>& deliver)
    {
        deliver();
        // Processing events delivers any queued signal between adaptor and window before the test
        // checks the widgets.
        QCoreApplication::processEvents();
    }

    std::shared_ptr<RecordingHub> hub;
    MediaPlayerStatusAdaptor adaptor;
    videoControlWidget window;
};

TEST_F(VideoControl, TimesAreWholeMinutesAndRoundedSeconds)
{
    // 36000 ms shows as "00:36", the slider range is in milliseconds, and a duration report also
    // shows the window.
    report([&] { adaptor.onUpdateDuration("clip.mp4", "36000", "tv1"); });
    EXPECT_EQ(window.totalLabel()->text(), "00:36");
    EXPECT_EQ(window.positionSlider()->maximum(), 36000);
    EXPECT_TRUE(window.isVisible());
    // Elapsed seconds are rounded, so 12499 ms shows 12 and 12500 ms shows 13. Minutes never roll
    // into hours, so 3725000 ms is 62:05, and a negative time shows 00:00.
    const std::pair<qlonglong, const char*> positions[] = {
        { 12499, "00:12" },
        { 12500, "00:13" },
        { 3725000, "62:05" },
        { 0, "00:00" },
        { -5, "00:00" },
    };
    for (const auto& [ms, text] : positions) {
        window.seek(ms);
        EXPECT_EQ(window.elapsedLabel()->text(), text) << ms;
    }
    // The total label truncates where the elapsed label rounds: 36999 ms still shows "00:36".
    window.updateDurationLabel(36999);
    EXPECT_EQ(window.totalLabel()->text(), "00:36");
}

TEST_F(VideoControl, HeldHandleIgnoresPositionReportsUntilReleased)
{
    report([&] { adaptor.onUpdateDuration("clip.mp4", "60000", "tv1"); });
    QSignalSpy released(&window, &videoControlWidget::onPositionUpdated);
    // While the handle is held, a position report moves neither the slider nor the elapsed label.
    window.positionSlider()->setSliderDown(true);
    report([&] { adaptor.onUpdatePosition("clip.mp4", "5000", "tv1"); });
    EXPECT_EQ(window.positionSlider()->value(), 0);
    EXPECT_EQ(window.elapsedLabel()->text(), "00:00");
    window.positionSlider()->setValue(30000);
    window.positionSlider()->setSliderDown(false);
    // Releasing emits onPositionUpdated once with the dragged value and sends that value to the
    // receiver as a string.
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toLongLong(), 30000);
    EXPECT_EQ(TestHub::lastSent(1),
        R"({"address":"file","action":"updatePosition","data":{"to":"tv1","file":"clip.mp4","position":"30000","isPlayer":false}})");
    report([&] { adaptor.onUpdatePosition("clip.mp4", "31000", "tv1"); });
    EXPECT_EQ(window.positionSlider()->value(), 31000);
    EXPECT_EQ(window.elapsedLabel()->text(), "00:31");
}

TEST_F(VideoControl, PlayPauseFollowsTheReceiverAndTheUser)
{
    // Each click flips the state and emits the new one. From playing, the first click gives pause
    // (2) and the second gives play (1).
    QSignalSpy state(&window, &videoControlWidget::onStateUpdated);
    report([&] { adaptor.onUpdatePlayState("clip.mp4", 1, "tv1"); });
    EXPECT_TRUE(window.isPlaying());
    QTest::mouseClick(window.playPauseButton(), Qt::LeftButton);
    QTest::mouseClick(window.playPauseButton(), Qt::LeftButton);
    ASSERT_EQ(state.count(), 2);
    EXPECT_EQ(state.at(0).at(0).toInt(), 2);
    EXPECT_EQ(state.at(1).at(0).toInt(), 1);
    report([&] { adaptor.onUpdatePlayState("clip.mp4", 2, "tv1"); });
    EXPECT_FALSE(window.isPlaying());
}

TEST_F(VideoControl, StopForTheShownFileClosesAndReportsClosed)
{
    report([&] { adaptor.onUpdateDuration("clip.mp4", "60000", "tv1"); });
    hub->clear();
    // A stop for a file id other than the shown one leaves the window open.
    report([&] { adaptor.onUpdatePlayState("file-9", 3, "tv1"); });
    EXPECT_TRUE(window.isVisible());
    report([&] { adaptor.onUpdatePlayState("file-1", 3, "tv1"); });
    EXPECT_FALSE(window.isVisible());
    // The stop closes the window, and the closing sends state 3 under the adaptor's file name
    // "clip.mp4", not the id "file-1".
    EXPECT_EQ(TestHub::lastSent(1),
        R"({"address":"file","action":"updatePlayState","data":{"to":"tv1","file":"clip.mp4","state":3,"isPlayer":false}})");
    // The duration report shows the window again, and closing it by hand sends the same stop
    // message.
    report([&] { adaptor.onUpdateDuration("clip.mp4", "60000", "tv1"); });
    hub->clear();
    window.close();
    EXPECT_EQ(TestHub::lastSent(1),
        R"({"address":"file","action":"updatePlayState","data":{"to":"tv1","file":"clip.mp4","state":3,"isPlayer":false}})");
}

TEST_F(VideoControl, RepeatedSharesStillSendEachActionOnce)
{
    // With SetUp's call, the same adaptor is now added three times. One click must still send one
    // message, and one preview must emit one signal.
    window.addAdaptor(&adaptor);
    window.addAdaptor(&adaptor);
    QTest::mouseClick(window.playPauseButton(), Qt::LeftButton);
    ASSERT_TRUE(hub->waitForTextCount(1, TestHub::kWaitMs));
    EXPECT_EQ(hub->texts().size(), 1u);
    QSignalSpy preview(&window, &videoControlWidget::onChangePlayIndex);
    report([&] { adaptor.onPreviewFile("file-2", "tv1"); });
    EXPECT_EQ(preview.count(), 1);
    // A held handle after several shares still ignores reports, and one release sends one position.
    window.positionSlider()->setSliderDown(true);
    window.positionSlider()->setSliderDown(false);
    // The two texts are the click's state and the one position sent by the release.
    EXPECT_EQ(hub->texts().size(), 2u);
}

TEST_F(VideoControl, LongNamesAreElidedWithTheFullNameAsTooltip)
{
    // An 84-character name is long enough to be elided; 0x2026 is the ellipsis character.
    const QString longName = QString(80, 'x') + ".mov";
    window.setFileName("file-3", "/videos/" + longName);
    EXPECT_TRUE(window.nameLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(window.nameLabel()->toolTip().isEmpty());
    // The tooltip holds the full name only between hover enter and leave; before that it is empty.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window.nameLabel(), &enter);
    EXPECT_EQ(window.nameLabel()->toolTip(), longName);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.nameLabel(), &leave);
    EXPECT_TRUE(window.nameLabel()->toolTip().isEmpty());
}

} // namespace
