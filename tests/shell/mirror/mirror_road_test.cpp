// The whole mirroring road: the real main window, the screen grabbed from the test X server, the sound from
// the test sound server's null sink, and a simulated receiver that takes what is pushed.
#include "cast/core/DiZazaDuviri.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "media/capture/VirtualDisplayFacade.h"
#include "media/render/PictureRect.h"
#include "media/render/YUVOpenGLWidget.h"
#include "platform/capture/linux/RandrVirtualDisplay.h"
#include "platform/capture/linux/XvfbVirtualDisplay.h"
#include "platform/hub/sim/SimFramePattern.h"
#include "platform/hub/sim/SimScript.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "services/ConfigManager.h"
#include "shell/MessageBubble.h"
#include "support/CaptureFakes.h"
#include "support/ConnectedShellFixture.h"
#include "support/MonitorRecorder.h"
#include "support/ScreenAndTone.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Source names under which the simulated receiver counts media; the same names appear as "asource"
// and "vsource" in the view invitation below.
constexpr const char* kScreen = "screen";
constexpr const char* kPlayout = "playout";
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
// The format value the receiver's statistics report for full-size RGBA frames; it is compared as
// is.
constexpr int kRgba = 26;
// Beside the main window, away from the pointer's corner.
constexpr int kPictureLeft = 1400;
constexpr int kPictureTop = 640;

// Each test starts already connected to the simulated receiver; page caches the connected page so
// the tests can reach its buttons.
class MirrorRoad : public ConnectedShellFixture
{
protected:
    void SetUp() override
    {
        ConnectedShellFixture::SetUp();
        page = window()->connectedWidget();
    }

    bool waitReceived(const std::string& address, const std::string& action, size_t count = 1)
    {
        // The count is a minimum, so callers wait for one more message by passing the count they
        // read before acting plus one.
        return waitUntil([&] { return receivedCount(address, action) >= count; });
    }
    // How many buffers of the named source the simulated receiver has taken so far.
    uint64_t buffers(const char* source) const { return simHub()->media().stats(source).buffers; }
    bool waitBuffers(const char* source, uint64_t count)
    {
        return waitUntil([&] { return buffers(source) >= count; });
    }
    // Runs the event loop until `ms` have passed on a timer: for checking that something stopped.
    void letTimePass(int ms)
    {
        bool over = false;
        QTimer::singleShot(ms, [&over] { over = true; });
        // The wait is allowed ms plus kWaitMs, so the single-shot timer has time to fire even on a
        // loaded machine.
        ASSERT_TRUE(waitUntil([&over] { return over; }, ms + kWaitMs));
    }
    // No buffer of the source arrives while time passes.
    bool staysStill(const char* source, int ms = 600)
    {
        // Only the counts before and after are compared, so a buffer already in flight when this
        // starts also counts as movement; callers let 200 ms pass first for that reason.
        const uint64_t before = buffers(source);
        letTimePass(ms);
        return buffers(source) == before;
    }

    void chooseSource(int row)
    {
        // The answer is registered before the click because the source menu opens modally and the
        // click does not return while it is open.
        answerNextModal([row](QWidget* modal) {
            auto* menu = qobject_cast<QMenu*>(modal);
            ASSERT_NE(menu, nullptr);
            // Clicks the middle of the row's action; row 1 is the extended screen, as the tests
            // assert with isExtend().
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(row)).center());
        });
        click(page->arrowButton());
    }

    ConnectedWidget* page = nullptr;
};

TEST_F(MirrorRoad, MirrorPauseResumeAndStopWithPictureAndSound)
{
    // Recording must start within kLockWaitMs, before any sound plays.
    MonitorRecorder sinkTurn;
    ASSERT_TRUE(sinkTurn.start(MonitorRecorder::kLockWaitMs));
    const QImage picture = knownPicture(400, 300);
    PictureWindow shown(picture, kPictureLeft, kPictureTop);
    ASSERT_TRUE(shown.show());
    // A 300 ms timeout, so the 400 ms pause further down shows that the answered request is not
    // withdrawn when the timer would have run out.
    page->waitingPanel()->setTimeoutMs(300);

    // Searches start after this index, so messages from the connection itself are not counted.
    const int before = int(simHub()->received().size());
    click(page->mirrorButton());
    ASSERT_TRUE(waitReceived("mediapusher", "request_pusher"));
    // Required order: the wrapped mirro request, then touch_host start after it, then
    // request_pusher after the touch start.
    const int request = receivedIndex("mirro", "request", before);
    ASSERT_GE(request, 0);
    EXPECT_TRUE(simHub()->received()[request].wrapped);
    const int touch = receivedIndex("touch_host", "start", request);
    ASSERT_GT(touch, request);
    EXPECT_GT(receivedIndex("mediapusher", "request_pusher", request), touch);
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Mirroring);

    // The picture, exactly, in full-size RGBA frames.
    ASSERT_TRUE(waitUntil([&] {
        // Redrawn on each poll so the captured screen holds the current picture; regionShows is
        // also given the pointer position.
        shown.redraw();
        const SimMediaIntake::Stats screen = simHub()->media().stats(kScreen);
        return screen.width == kFrameWidth && screen.height == kFrameHeight && screen.format == kRgba
            && regionShows(screen.last, kFrameWidth, picture, kPictureLeft, kPictureTop, shown.pointer());
    }));

    // The tone, in 16-bit mono 44100 Hz sound.
    QProcess player;
    playIntoTheNullSink(&player);
    ASSERT_TRUE(player.waitForStarted(kWaitMs));
    player.write(toneBytes(440, 10));
    // Closing the write channel ends the player's input after the tone bytes.
    player.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] {
        const SimMediaIntake::Stats sound = simHub()->media().stats(kPlayout);
        // Frames are checked for 16-bit mono at 44100 Hz before the tone is measured.
        if (sound.sampleRate != 44100 || sound.channels != 1 || sound.bytesPerSample != 2) {
            return false;
        }
        std::vector<int16_t> samples;
        capturetest::appendSamples(&samples, sound.last);
        const double tone = capturetest::toneAmplitude(samples, 44100, 440);
        // The 440 Hz amplitude must pass 1000 and be more than five times the amplitude at 880 Hz
        // and at 220 Hz, so sound an octave away or broadband noise does not pass.
        return tone > 1000 && tone > 5 * capturetest::toneAmplitude(samples, 44100, 880)
            && tone > 5 * capturetest::toneAmplitude(samples, 44100, 220);
    }));
    // The answered request was never withdrawn by the waiting panel's own timeout.
    letTimePass(400);
    EXPECT_EQ(receivedCount("mirro", "cancelRequest"), 0u);

    // Sound off and on.
    click(page->volumeButton());
    // A buffer already read may still go out.
    letTimePass(200);
    EXPECT_TRUE(staysStill(kPlayout));
    click(page->volumeButton());
    // Three buffers beyond the count at the moment of the second click, so the sound really came
    // back.
    EXPECT_TRUE(waitBuffers(kPlayout, buffers(kPlayout) + 3));

    // Pause holds the picture, not the sound.
    const size_t touchStops = receivedCount("touch_host", "stop");
    // Pause sends touch_host stop; after 200 ms to drain, the screen source stays still while the
    // playout count still grows.
    click(page->playPauseButton());
    EXPECT_TRUE(waitReceived("touch_host", "stop", touchStops + 1));
    const uint64_t soundBefore = buffers(kPlayout);
    letTimePass(200);
    EXPECT_TRUE(staysStill(kScreen));
    EXPECT_GT(buffers(kPlayout), soundBefore);

    const size_t touchStarts = receivedCount("touch_host", "start");
    // Resume sends touch_host start again, and the screen source must deliver three more buffers.
    click(page->playPauseButton());
    EXPECT_TRUE(waitReceived("touch_host", "start", touchStarts + 1));
    EXPECT_TRUE(waitBuffers(kScreen, buffers(kScreen) + 3));

    // Stop sends both stop_pusher and control stop; neither source moves afterwards, and the page
    // returns to Idle with its mirror button shown again.
    click(page->stopButton());
    EXPECT_TRUE(waitReceived("mediapusher", "stop_pusher"));
    EXPECT_TRUE(waitReceived("control", "stop"));
    letTimePass(200);
    EXPECT_TRUE(staysStill(kScreen));
    EXPECT_TRUE(staysStill(kPlayout));
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
    EXPECT_TRUE(page->mirrorButton()->isVisible());
    player.kill();
    player.waitForFinished(kWaitMs);
}

// The extended screen's way of being made, for one test; the platform's own afterwards.
struct BackendReset
{
    // The destructor restores the platform's backend even when an ASSERT ends the test early.
    ~BackendReset() { VirtualDisplayFacade::instance()->setBackend(nullptr); }
};

TEST_F(MirrorRoad, ExtendedScreenIsMadeCapturedAtItsSizeAndRemoved)
{
    // The platform's own choice: the test screen cannot grow, so it falls back to a private X server, which must
    // come up whether or not display 0 is free.
    VirtualDisplayFacade::instance()->setBackend(nullptr);
    BackendReset reset;
    // Long enough that a loaded machine still checks before it runs out.
    window()->setExtendPushDelayMs(3000);
    chooseSource(1);
    ASSERT_TRUE(page->isExtend());

    // In extended mode, Mirror sends touch_host stop, not start.
    const size_t touchStops = receivedCount("touch_host", "stop");
    click(page->mirrorButton());
    ASSERT_TRUE(waitReceived("touch_host", "stop", touchStops + 1));
    EXPECT_TRUE(VirtualDisplayFacade::instance()->exists());
    // The display exists at once, but the push waits for the 3000 ms delay, so request_pusher is
    // not sent yet.
    EXPECT_EQ(receivedCount("mediapusher", "request_pusher"), 0u);
    ASSERT_TRUE(waitReceived("mediapusher", "request_pusher"));
    // A private X server starts first.
    ASSERT_TRUE(waitUntil(
        [&] {
            const SimMediaIntake::Stats screen = simHub()->media().stats(kScreen);
            // 2560 by 1440 is the size the extended screen is captured at; 3 * kWaitMs allows for
            // the private X server starting first.
            return screen.width == 2560 && screen.height == 1440;
        },
        3 * kWaitMs));
    click(page->stopButton());
    EXPECT_TRUE(waitReceived("mediapusher", "stop_pusher"));
    EXPECT_FALSE(VirtualDisplayFacade::instance()->exists());

    // Stopped within the delay: no push, no capture, no display.
    const uint64_t frames = buffers(kScreen);
    click(page->mirrorButton());
    ASSERT_TRUE(waitReceived("touch_host", "stop", touchStops + 2));
    click(page->stopButton());
    letTimePass(3500);
    EXPECT_EQ(receivedCount("mediapusher", "request_pusher"), 1u);
    EXPECT_EQ(buffers(kScreen), frames);
    EXPECT_FALSE(VirtualDisplayFacade::instance()->exists());
}

TEST_F(MirrorRoad, AnExtendedScreenThatCannotBeMadeIsToldAndNothingMirrors)
{
    // The shared test screen cannot grow and no other way is offered.
    VirtualDisplayFacade::instance()->setBackend(std::make_shared<RandrVirtualDisplay>());
    BackendReset reset;
    window()->setExtendPushDelayMs(200);
    chooseSource(1);
    ASSERT_TRUE(page->isExtend());

    click(page->mirrorButton());
    const QString failure = "Virtual display creation failed";
    // Every widget under the window is searched for a visible MessageBubble that holds a label
    // with the exact failure text.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : window()->findChildren<QWidget*>()) {
            auto* bubble = dynamic_cast<MessageBubble*>(widget);
            if (bubble && bubble->isVisible()) {
                for (QLabel* label : bubble->findChildren<QLabel*>()) {
                    if (label->text() == failure) {
                        return true;
                    }
                }
            }
        }
        return false;
    }));
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
    EXPECT_TRUE(page->mirrorButton()->isVisible());
    // 800 ms, well past the 200 ms push delay, so a late push would have shown up by now.
    letTimePass(800);
    EXPECT_EQ(receivedCount("mediapusher", "request_pusher"), 0u);
    EXPECT_EQ(buffers(kScreen), 0u);
    EXPECT_FALSE(VirtualDisplayFacade::instance()->exists());
}

TEST_F(MirrorRoad, InvitationsAnsweredByTheSettingAndByClicks)
{
    // With the setting on, the invitation is answered with result true and the same "from",
    // without a panel, and mirroring starts.
    ConfigManager::instance()->setValue(SettingKey::Invitation, true);
    ASSERT_TRUE(simHub()->initiate(port, "mirro.onInviteRequest", R"({"from":"m1"})"));
    ASSERT_TRUE(waitReceived("mirro", "onInviteResponse"));
    const auto received = simHub()->received();
    const auto& answer = received[receivedIndex("mirro", "onInviteResponse")];
    EXPECT_TRUE(answer.wrapped);
    EXPECT_NE(answer.data.find(R"("result":true,"from":"m1")"), std::string::npos) << answer.data;
    ASSERT_TRUE(waitBuffers(kScreen, 2));
    click(page->stopButton());
    ASSERT_TRUE(waitReceived("mediapusher", "stop_pusher"));

    // With the setting off, a panel asks; Cancel answers it, and that second answer has no "from"
    // field when the request's "from" was empty.
    ConfigManager::instance()->setValue(SettingKey::Invitation, false);
    ASSERT_TRUE(simHub()->initiate(port, "mirro.onInviteRequest", R"({"from":""})"));
    ASSERT_TRUE(waitUntil([&] { return window()->invitePanel() && window()->invitePanel()->isVisible(); }));
    click(window()->invitePanel()->cancelButton());
    ASSERT_TRUE(waitReceived("mirro", "onInviteResponse", 2));
    // The search starts after stop_pusher, so it finds the second answer, not the first.
    EXPECT_EQ(simHub()
                  ->received()[receivedIndex("mirro", "onInviteResponse", receivedIndex("mediapusher", "stop_pusher"))]
                  .data.find("\"from\""),
        std::string::npos);
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);

    ASSERT_TRUE(simHub()->initiate(port, "mirro.onInviteRequest", R"({"from":"m2"})"));
    ASSERT_TRUE(waitUntil([&] { return window()->invitePanel() && window()->invitePanel()->isVisible(); }));
    // The receiver withdrawing the invitation removes the panel without any answer, so the count
    // stays at 2.
    ASSERT_TRUE(simHub()->initiate(port, "mirro.onCancelRequest"));
    ASSERT_TRUE(waitUntil([&] { return window()->invitePanel() == nullptr; }));
    EXPECT_EQ(receivedCount("mirro", "onInviteResponse"), 2u);

    ASSERT_TRUE(simHub()->initiate(port, "mirro.onInviteRequest", R"({"from":"m3"})"));
    ASSERT_TRUE(waitUntil([&] { return window()->invitePanel() && window()->invitePanel()->isVisible(); }));
    const uint64_t frames = buffers(kScreen);
    // OK sends the third answer and mirroring starts, with frames growing past the count read
    // before the click.
    click(window()->invitePanel()->okButton());
    ASSERT_TRUE(waitReceived("mirro", "onInviteResponse", 3));
    EXPECT_TRUE(waitBuffers(kScreen, frames + 2));
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Mirroring);
}

TEST_F(MirrorRoad, TheReceiversRequestMirrorsOnceAndItsLeavingStopsCapture)
{
    // The receiver asks first; the program pushes once and frames arrive.
    ASSERT_TRUE(simHub()->requestMirror(port));
    ASSERT_TRUE(waitReceived("mediapusher", "request_pusher"));
    ASSERT_TRUE(waitBuffers(kScreen, 2));

    // Asked again mid-run: the request goes out as the button sends it, and the answer starts nothing.
    ASSERT_TRUE(simHub()->requestMirror(port));
    ASSERT_TRUE(waitReceived("mirro", "request", 2));
    letTimePass(500);
    EXPECT_EQ(receivedCount("mediapusher", "request_pusher"), 1u);
    EXPECT_EQ(simHub()->pushes().size(), 1u);

    // The receiver leaving returns the page to Idle, and both sources stop.
    ASSERT_TRUE(simHub()->leave(port));
    ASSERT_TRUE(waitUntil([&] { return page->mirrorState() == ConnectedWidget::Idle; }));
    letTimePass(200);
    EXPECT_TRUE(staysStill(kScreen));
    EXPECT_TRUE(staysStill(kPlayout));
}

// Picture expected at view pixel (x, y) of a frame drawn fitted into the view: BT.709, limited range, as drawn.
QRgb expectedPixel(const std::vector<char>& y, const std::vector<char>& u, const std::vector<char>& v, int width,
    int height, const QRectF& fitted, int x, int yPos)
{
    // The view pixel's centre is mapped into the frame by the fitted rectangle's scale and clamped
    // to the frame; e.g. width 1920 fitted into a 960-wide rectangle at left 0 maps x 480 to
    // int(480.5 * 2) = 961.
    const int sx = std::clamp(int((x + 0.5 - fitted.left()) * width / fitted.width()), 0, width - 1);
    const int sy = std::clamp(int((yPos + 0.5 - fitted.top()) * height / fitted.height()), 0, height - 1);
    const double luma = uint8_t(y[size_t(sy) * width + sx]) - 16.0;
    // Chroma is half resolution both ways: row sy / 2 of chromaWidth(width) samples, column sx /
    // 2.
    const size_t chroma = size_t(sy / 2) * SimFramePattern::chromaWidth(width) + sx / 2;
    const double cb = uint8_t(u[chroma]) - 128.0;
    const double cr = uint8_t(v[chroma]) - 128.0;
    const auto channel = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    // BT.709 limited range: luma minus 16 scaled by 1.164, chroma centred at 128, each channel
    // rounded and clamped to 0..255.
    return qRgb(channel(1.164 * luma + 1.792 * cr), channel(1.164 * luma - 0.213 * cb - 0.534 * cr),
        channel(1.164 * luma + 2.114 * cb));
}

// Share of a grid of points inside the picture (away from its edges and the frame number) within tolerance.
double matchingShare(const QImage& grab, uint64_t frame, int width, int height, qreal ratio)
{
    std::vector<char> y;
    std::vector<char> u;
    std::vector<char> v;
    // The frame is regenerated from its index, so the check needs no copy of what was sent.
    SimFramePattern::fill(frame, width, height, y, u, v);
    // The grab is in device pixels; dividing by ratio fits the frame in logical size, and points
    // are scaled back by ratio when the grab is read.
    const QRectF fitted = PictureRect::fit(QSize(width, height), grab.size() / ratio, 1.0).logical;
    constexpr int kGrid = 12;
    constexpr int kTolerance = 48;
    int matching = 0;
    // gy starts at 2 and gx at 1, so the top rows and the left edge are skipped; that leaves 10 by
    // 11 = 110 points, the divisor below.
    for (int gy = 2; gy < kGrid; ++gy) {
        for (int gx = 1; gx < kGrid; ++gx) {
            const int x = int(fitted.left() + fitted.width() * gx / kGrid);
            const int py = int(fitted.top() + fitted.height() * gy / kGrid);
            const QRgb got = grab.pixel(int(x * ratio), int(py * ratio));
            const QRgb want = expectedPixel(y, u, v, width, height, fitted, x, py);
            // A point matches only when all three channels are within 48 of the expected value.
            if (std::abs(qRed(got) - qRed(want)) <= kTolerance && std::abs(qGreen(got) - qGreen(want)) <= kTolerance
                && std::abs(qBlue(got) - qBlue(want)) <= kTolerance) {
                ++matching;
            }
        }
    }
    return matching / double((kGrid - 2) * (kGrid - 1));
}

// The newest of the receiver's recent frames that the grab shows, or -1.
int64_t shownFrame(const QImage& grab, const std::vector<SimStream::SentVideo>& sent, qreal ratio)
{
    constexpr size_t kRecent = 12;
    // Newest first, over at most the last 12 sent frames; the first one with more than 90 percent
    // of points matching wins.
    for (size_t i = 0; i < std::min(sent.size(), kRecent); ++i) {
        const SimStream::SentVideo& frame = sent[sent.size() - 1 - i];
        if (matchingShare(grab, frame.index, frame.width, frame.height, ratio) > 0.9) {
            return int64_t(frame.index);
        }
    }
    return -1;
}

TEST_F(MirrorRoad, ViewShowsTheReceiversPictureAndPlaysItsSound)
{
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start(MonitorRecorder::kLockWaitMs));
    auto* pages = find<QStackedWidget>("pages");
    QWidget* viewPage = find("viewPage");
    ASSERT_NE(viewPage, nullptr);
    click(find<QPushButton>("viewButton"));
    ASSERT_TRUE(waitUntil([&] { return pages->currentWidget() == viewPage; }));
    // The view comes with the page.
    auto* view = viewPage->findChild<YUVOpenGLWidget*>();
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(waitReceived("mediapusher", "invite_pusher"));
    const auto received = simHub()->received();
    const auto& invite = received[receivedIndex("mediapusher", "invite_pusher")];
    EXPECT_TRUE(invite.wrapped);
    // The invitation asks for the playout and screen sources, with empty camera and microphone
    // names.
    EXPECT_NE(invite.data.find(R"("asource":"playout","vsource":"screen","cameraName":"","microphoneName":"")"),
        std::string::npos)
        << invite.data;
    ASSERT_TRUE(waitUntil([&] { return view->isPlaying() && simHub()->sentVideo(port).size() > 3; }));

    const qreal ratio = view->devicePixelRatioF();
    // A later frame with a larger index than the first one shows that the view keeps updating, not
    // just a single picture.
    int64_t first = -1;
    ASSERT_TRUE(waitUntil([&] {
        first = shownFrame(view->grabFramebuffer(), simHub()->sentVideo(port), ratio);
        return first >= 0;
    }));
    int64_t later = -1;
    EXPECT_TRUE(waitUntil([&] {
        later = shownFrame(view->grabFramebuffer(), simHub()->sentVideo(port), ratio);
        return later > first;
    }));

    // Waits for kRate samples before looking for the tone.
    ASSERT_TRUE(recorder.waitForSamples(MonitorRecorder::kRate, kWaitMs));
    EXPECT_TRUE(
        waitUntil([&] { return MonitorRecorder::firstLoud(recorder.samples(), 0, 440.0, 1000.0) != SIZE_MAX; }));
}

TEST_F(MirrorRoad, RefusedViewShowsTheCannotPreviewOverlay)
{
    // The receiver refuses localcast requests; the page is shown directly and the request is made
    // through the manager, not through the view button.
    ASSERT_TRUE(simHub()->setAnswer(port, "localcast.request", "refuse"));
    QWidget* viewPage = find("viewPage");
    ASSERT_NE(viewPage, nullptr);
    YUVOpenGLWidget* view = window()->viewStreamWidget();
    find<QStackedWidget>("pages")->setCurrentWidget(viewPage);
    DiZazaDuviri::getInstance()->getZkLocalRereManager()->requestLocalRere(window()->connectedDeviceId());
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == "Cannot previewed") {
                return true;
            }
        }
        return false;
    }));
    // A refused view invites no pusher, and the view never plays.
    EXPECT_EQ(receivedCount("mediapusher", "invite_pusher"), 0u);
    EXPECT_FALSE(view->isPlaying());
}

TEST_F(MirrorRoad, ScreenshotFromTheReceiversServerIsSavedAndNoticed)
{
    // XDG_DESKTOP_DIR is pointed at a desktop directory beside the config home, so the received
    // file is saved where the test can list it.
    const QString desktop = QDir::cleanPath(configHome() + "/../desktop");
    QFile dirs(configHome() + "/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QString("XDG_DESKTOP_DIR=\"%1\"\n").arg(desktop).toUtf8());
    dirs.close();
    // A 16 by 9 blue PNG is served at the path that the simulated send refers to.
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    SimHttpServer::Route route;
    route.contentType = "image/png";
    route.body = png.toStdString();
    simHub()->serve("/files/shared.png", route);

    ASSERT_TRUE(simHub()->initiate(port, "file.onSendFile"));
    QWidget* notice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QLabel* label : window()->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains("successfully saved")) {
                // The notice is the label's parent; the loop keeps the last visible match.
                notice = label->parentWidget();
            }
        }
        return notice != nullptr;
    }));
    // The notice must be a direct child of the main window.
    EXPECT_EQ(notice->parentWidget(), window());
    QStringList saved;
    // Exactly one file may exist anywhere under the desktop directory, subdirectories included; on
    // failure the paths are listed, joined by '|'.
    QDirIterator files(desktop, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        saved << files.next();
    }
    ASSERT_EQ(saved.size(), 1) << saved.join('|').toStdString();
    QImage savedPicture(saved.front());
    EXPECT_EQ(savedPicture.size(), picture.size());
    // PNG is lossless, so one pixel of the saved picture must equal the served one exactly.
    EXPECT_EQ(savedPicture.pixel(3, 3), picture.pixel(3, 3));
}

} // namespace
