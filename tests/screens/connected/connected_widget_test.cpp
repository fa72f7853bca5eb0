// The connected page against real widgets on the test X server: its faces and states, the elapsed time, the
// consent prompts before a mirror request, the source menu and the waiting panel's withdrawal.
#include "platform/PlatformLayer.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "support/CaseLabel.h"
#include "support/FakePermissionPlatform.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

// These widgets draw without OpenGL. Without the X server's GL integration no Mesa driver is loaded and
// unloaded again, whose one-time allocations the leak checker cannot trace back to it.
[[maybe_unused]] static const bool noGlIntegration = [] {
    // This runs during static initialization, before the application object is created and the X
    // platform plugin is loaded.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

namespace {

// Upper bound for waiting on window states, timers and the menu guard.
constexpr int kWaitMs = 5000;

// Consent answers that also note the order in which the page asks.
class OrderedPermissions : public FakePermissionPlatform
{
public:
    // Names of the consent calls in the order the page made them. Each override appends before
    // delegating, so the answer still comes from the fake.
    std::vector<std::string> asked;

    int microphoneStatus() override
    {
        asked.push_back("microphone");
        return FakePermissionPlatform::microphoneStatus();
    }
    int startLocalNetworkProbe(const QString& host, const QString& port, ProbeStateHandler handler) override
    {
        asked.push_back("localNetwork");
        return FakePermissionPlatform::startLocalNetworkProbe(host, port, std::move(handler));
    }
    int registerService(const QString& name, const QString& type, quint16 port, int* handle) override
    {
        asked.push_back("service");
        return FakePermissionPlatform::registerService(name, type, port, handle);
    }
    bool requestScreenCapture() override
    {
        asked.push_back("screenCapture");
        return FakePermissionPlatform::requestScreenCapture();
    }
};

class ConnectedPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes sure the hub server exists before the page can send anything.
        TestHub::server();
        permissions = std::make_shared<OrderedPermissions>();
        // The page gets the ordering fake as its permission layer. TearDown destroys the page
        // before removing the fake, so the page's destructor still finds it.
        PlatformLayer::setPermissions(permissions);
        page = std::make_unique<ConnectedWidget>("Board", false, nullptr);
        // The page is shown at a fixed spot and exposure is awaited, so clicks and global
        // positions are stable.
        page->move(100, 100);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ConnectedWidget* p = page.get();
        // Each page signal is recorded by name in heard, so tests can compare whole sequences.
        // volumeChanged also records its bool.
        QObject::connect(p, &ConnectedWidget::signMirror, [this] { heard.push_back("signMirror"); });
        QObject::connect(p, &ConnectedWidget::StartMirrorContrl, [this] { heard.push_back("StartMirrorContrl"); });
        QObject::connect(p, &ConnectedWidget::disconnect, [this] { heard.push_back("disconnect"); });
        QObject::connect(p, &ConnectedWidget::stopMirror, [this] { heard.push_back("stopMirror"); });
        QObject::connect(p, &ConnectedWidget::pauseMirror, [this] { heard.push_back("pauseMirror"); });
        QObject::connect(p, &ConnectedWidget::resumeMirror, [this] { heard.push_back("resumeMirror"); });
        QObject::connect(p, &ConnectedWidget::volumeChanged,
            [this](bool on) { heard.push_back(on ? "volumeChanged(true)" : "volumeChanged(false)"); });
    }

    void TearDown() override
    {
        page.reset();
        PlatformLayer::setPermissions(nullptr);
    }

    std::string face() const
    {
        // Exactly one of the idle face and the mirroring panel must be visible. Anything else
        // reads "both or none".
        const bool idle = page->idleFace()->isVisible();
        const bool mirroring = page->mirroringPanel()->isVisible();
        return idle == mirroring ? "both or none" : idle ? "idle" : "mirroring";
    }

    // One elapsed-time step, as the timer would run it.
    void tick() { QMetaObject::invokeMethod(page->elapsedTimer(), "timeout"); }

    // Opens the source menu and runs `inside` while it is open; returns once the menu has closed.
    void withSourceMenu(const std::function<void()>& open, const std::function<void(QMenu*)>& inside)
    {
        QMenu* menu = page->sourceMenu();
        // The guard closes the menu after kWaitMs, so a menu that never closes cannot hang the
        // test.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, menu, &QMenu::close);
        guard.start(kWaitMs);
        // Queued before open() because opening the menu blocks until it closes. The queued call
        // then runs inside the menu's own loop once the menu is visible.
        QTimer::singleShot(0, menu, [&] {
            if (QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs)) {
                inside(menu);
            }
        });
        open();
        // A still-active guard means the menu closed through inside's click, not by the guard.
        EXPECT_TRUE(guard.isActive()) << "the menu stayed open";
        EXPECT_FALSE(menu->isVisible());
    }

    std::shared_ptr<OrderedPermissions> permissions;
    std::unique_ptr<ConnectedWidget> page;
    std::vector<std::string> heard;
};

// The page's own controls, each clicked once.
TEST_F(ConnectedPage, ButtonsReportToTheMainWindow)
{
    // Fixed page size, starting on the idle face.
    EXPECT_EQ(page->size(), QSize(608, 560));
    EXPECT_EQ(face(), "idle");
    QTest::mouseClick(page->controlButton(), Qt::LeftButton);
    QTest::mouseClick(page->exitButton(), Qt::LeftButton);
    // The control button and the exit button each emit their own signal, in click order.
    EXPECT_EQ(heard, (std::vector<std::string> { "StartMirrorContrl", "disconnect" }));
}

struct StateCase
{
    std::string label;
    // Step names, interpreted by PageStates::step.
    std::vector<std::string> steps;
    std::vector<std::string> emitted;
    std::string face;
    // The expected mirrorState, compared with ConnectedWidget's enum values.
    int state;
};

class PageStates : public ConnectedPage, public ::testing::WithParamInterface<StateCase>
{
protected:
    // Buttons are clicked where they can be seen; otherwise the slot runs as the push's end would run it.
    void step(const std::string& name)
    {
        // Visible buttons are clicked. Hidden ones have their slot called directly, as the end of
        // the push would call it.
        auto press = [](QPushButton* button, const std::function<void()>& slot) {
            if (button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                slot();
            }
        };
        if (name == "start") {
            page->startMirror(true, "Mac");
        } else if (name == "startFalse") {
            // startMirror with false must leave the page idle.
            page->startMirror(false, "Mac");
        } else if (name == "pause") {
            press(page->playPauseButton(), [this] { page->on_playPauseButton_clicked(); });
        } else if (name == "stop") {
            press(page->stopButton(), [this] { page->on_stopButton_clicked(); });
        } else if (name == "pushClosed") {
            // Calls the stop slot directly whether or not the button is shown, as when the push
            // ends on its own.
            page->on_stopButton_clicked();
        }
    }
};

TEST_P(PageStates, SignalsFaceAndState)
{
    const StateCase& c = GetParam();
    for (const std::string& name : c.steps) {
        step(name);
    }
    EXPECT_EQ(heard, c.emitted);
    EXPECT_EQ(face(), c.face);
    EXPECT_EQ(page->mirrorState(), c.state);
    // The elapsed timer runs only in Mirroring. Paused and Idle both stop it.
    EXPECT_EQ(page->elapsedTimer()->isActive(), c.state == ConnectedWidget::Mirroring);
}

INSTANTIATE_TEST_SUITE_P(Runs, PageStates,
    ::testing::Values(StateCase { "StartPausePause", { "start", "pause", "pause" }, { "pauseMirror", "resumeMirror" },
                          "mirroring", ConnectedWidget::Mirroring },
        StateCase { "StartPauseStop", { "start", "pause", "stop" }, { "pauseMirror", "stopMirror" }, "idle",
            ConnectedWidget::Idle },
        StateCase { "StopTwice", { "start", "stop", "stop" }, { "stopMirror" }, "idle", ConnectedWidget::Idle },
        StateCase {
            "StopThenPushClosed", { "start", "stop", "pushClosed" }, { "stopMirror" }, "idle", ConnectedWidget::Idle },
        StateCase { "StartStopStartPause", { "start", "stop", "start", "pause" }, { "stopMirror", "pauseMirror" },
            "mirroring", ConnectedWidget::Paused },
        StateCase { "StopIdle", { "stop", "pushClosed" }, {}, "idle", ConnectedWidget::Idle },
        StateCase { "StartFalse", { "startFalse", "pause" }, {}, "idle", ConnectedWidget::Idle }),
    CaseLabel {});

TEST_F(ConnectedPage, TimeShowsTheCountBeforeEachStep)
{
    page->startMirror(true, "Mac");
    EXPECT_EQ(page->timeLabel()->text(), "00:00:00");
    const std::pair<int, const char*> steps[] = {
        { 0, "00:00:00" },
        { 59, "00:00:59" },
        { 3600, "01:00:00" },
        { 360000, "100:00:00" },
    };
    for (const auto& [seconds, text] : steps) {
        // Each tick shows the set count, then advances it. For example, 3600 seconds shows
        // "01:00:00", and 360000 shows "100:00:00" because hours are not capped at two digits.
        page->setElapsedSeconds(seconds);
        tick();
        EXPECT_EQ(page->timeLabel()->text(), text) << seconds;
    }
}

TEST_F(ConnectedPage, TimeRunsOnItsOwnHeldByPauseAndResetByANewRun)
{
    page->startMirror(true, "Mac");
    // The real timer must reach one second by itself within kWaitMs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->timeLabel()->text() == "00:00:01"; }, kWaitMs));
    page->on_playPauseButton_clicked();
    EXPECT_FALSE(page->elapsedTimer()->isActive());
    // The second click resumes, and the manual tick then shows 2 because the count was held during
    // the pause.
    page->on_playPauseButton_clicked();
    tick();
    EXPECT_EQ(page->timeLabel()->text(), "00:00:02");

    page->on_stopButton_clicked();
    page->startMirror(true, "Mac");
    EXPECT_EQ(page->timeLabel()->text(), "00:00:00");
    // A new run restarts at zero. Its first tick shows "00:00:00" and its second "00:00:01".
    tick();
    EXPECT_EQ(page->timeLabel()->text(), "00:00:00");
    tick();
    EXPECT_EQ(page->timeLabel()->text(), "00:00:01");
    // One timer, however many runs: a second start does not add ticks.
    EXPECT_EQ(page->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(ConnectedPage, SoundTogglesAndEachRunStartsWithSoundOn)
{
    page->startMirror(true, "Mac");
    // Three clicks toggle the sound off, on and off again.
    QTest::mouseClick(page->volumeButton(), Qt::LeftButton);
    QTest::mouseClick(page->volumeButton(), Qt::LeftButton);
    QTest::mouseClick(page->volumeButton(), Qt::LeftButton);
    page->on_stopButton_clicked();
    page->startMirror(true, "Mac");
    // After stop and a new start, the sound is on again, so the first click turns it off.
    QTest::mouseClick(page->volumeButton(), Qt::LeftButton);
    EXPECT_EQ(heard,
        (std::vector<std::string> { "volumeChanged(false)", "volumeChanged(true)", "volumeChanged(false)", "stopMirror",
            "volumeChanged(false)" }));
}

TEST_F(ConnectedPage, NamesAreShownAsPlainText)
{
    // Markup in either name is shown literally because both labels use plain-text format.
    page->setConnectedDeviceInfo("tv1", "<b>Room</b> & <i>1</i>");
    page->startMirror(true, "<img src=x>Mac");
    EXPECT_EQ(page->receiverNameLabel()->text(), "<b>Room</b> & <i>1</i>");
    EXPECT_EQ(page->receiverNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->ownNameLabel()->text(), "<img src=x>Mac");
    EXPECT_EQ(page->ownNameLabel()->textFormat(), Qt::PlainText);
}

struct PermissionCase
{
    std::string label;
    // The screen-capture answer for each successive mirror click.
    std::vector<bool> answers;
    std::vector<std::string> emitted;
    // Whether the permission hint is visible after the last click.
    bool hintShown;
};

class MirrorConsent : public ConnectedPage, public ::testing::WithParamInterface<PermissionCase>
{
};

TEST_P(MirrorConsent, PromptsInOrderThenRequestOnlyWhenCaptureIsAllowed)
{
    std::vector<std::string> order;
    for (bool granted : GetParam().answers) {
        permissions->screenAllowed = granted;
        QTest::mouseClick(page->mirrorButton(), Qt::LeftButton);
        // Every click asks all four consents in this fixed order, even after an earlier denial.
        order.insert(order.end(), { "microphone", "localNetwork", "service", "screenCapture" });
    }
    EXPECT_EQ(permissions->asked, order);
    // signMirror is emitted only for a click whose capture was allowed. A later grant also hides
    // the hint.
    EXPECT_EQ(heard, GetParam().emitted);
    EXPECT_EQ(page->permissionHint()->isVisible(), GetParam().hintShown);
}

INSTANTIATE_TEST_SUITE_P(Answers, MirrorConsent,
    ::testing::Values(PermissionCase { "Granted", { true }, { "signMirror" }, false },
        PermissionCase { "Denied", { false }, {}, true }, PermissionCase { "DeniedTwice", { false, false }, {}, true },
        PermissionCase { "DeniedThenGranted", { false, true }, { "signMirror" }, false }),
    CaseLabel {});

struct MenuCase
{
    std::string label;
    // "arrow" opens the menu with the arrow button; anything else clicks the source link.
    std::string opener;
    bool chooseExtend;
};

class SourceMenu : public ConnectedPage, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(SourceMenu, OpensBelowTheArrowAndSetsTheSource)
{
    const MenuCase& c = GetParam();
    if (!c.chooseExtend) {
        // When full screen is to be chosen, extend is chosen first so the choice changes the
        // source.
        page->onExtendScreenTriggered();
    }
    auto open = [&] {
        if (c.opener == "arrow") {
            QTest::mouseClick(page->arrowButton(), Qt::LeftButton);
        } else {
            // Clicks near the left edge at mid-height, where the link text is.
            QTest::mouseClick(page->sourceLabel(), Qt::LeftButton, {}, QPoint(4, page->sourceLabel()->height() / 2));
        }
    };
    // Measured before the choice: a new caption moves the arrow.
    const QPoint arrow = page->arrowButton()->mapToGlobal(QPoint(0, 0));
    QPoint shownAt;
    withSourceMenu(open, [&](QMenu* menu) {
        shownAt = menu->pos();
        QAction* choice = c.chooseExtend ? page->extendScreenAction() : page->fullScreenAction();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choice).center());
    });
    // The menu opens below the arrow, shifted left by two-thirds of its 173-pixel width: (2*173)/3
    // = 115 pixels.
    EXPECT_EQ(shownAt, QPoint(arrow.x() - (2 * 173) / 3, arrow.y() + page->arrowButton()->sizeHint().height()));
    EXPECT_EQ(page->sourceMenu()->size(), QSize(173, 50));

    const QString caption = c.chooseExtend ? "Source:Enable extend screen" : "Source:Share full screen";
    // The source label is a styled link whose caption names the choice.
    EXPECT_EQ(
        page->sourceLabel()->text(), "<a href='#' style='text-decoration:none;color:#1890FF;'>" + caption + "</a>");
    EXPECT_EQ(page->isExtend(), c.chooseExtend);
    // Only the chosen action shows its icon in the menu.
    EXPECT_EQ(page->extendScreenAction()->isIconVisibleInMenu(), c.chooseExtend);
    EXPECT_EQ(page->fullScreenAction()->isIconVisibleInMenu(), !c.chooseExtend);
    // The driver scripts exist only on Windows: their absence here is not logged.
    LogCapture warnings(QtWarningMsg);
    EXPECT_EQ(page->getCurrentSource(), c.chooseExtend ? "extendScreen" : "fullScreen");
    EXPECT_EQ(warnings.take(), std::vector<std::string> {});
}

INSTANTIATE_TEST_SUITE_P(Choices, SourceMenu,
    ::testing::Values(MenuCase { "ExtendByArrow", "arrow", true }, MenuCase { "FullScreenByLink", "link", false }),
    CaseLabel {});

TEST_F(SourceMenu, AClickOutsideClosesTheMenuAndStillReachesItsTarget)
{
    withSourceMenu([&] { QTest::mouseClick(page->arrowButton(), Qt::LeftButton); },
        [&](QMenu*) { QTest::mouseClick(page->controlButton(), Qt::LeftButton); });
    // The click still reaches the control button after closing the menu. No source is chosen, so
    // extend stays off.
    EXPECT_EQ(heard, std::vector<std::string> { "StartMirrorContrl" });
    EXPECT_FALSE(page->isExtend());
}

struct DestroyCase
{
    std::string label;
    bool extend;
};

class PageDestroyed : public ConnectedPage, public ::testing::WithParamInterface<DestroyCase>
{
};

// Closing the extended screen on the way out (twice for a chosen one) leaves no Windows-only warning.
TEST_P(PageDestroyed, ClosesQuietly)
{
    if (GetParam().extend) {
        page->onExtendScreenTriggered();
    }
    // Only warnings raised while the page is destroyed are collected.
    LogCapture warnings(QtWarningMsg);
    page.reset();
    EXPECT_EQ(warnings.take(), std::vector<std::string> {});
}

INSTANTIATE_TEST_SUITE_P(Sources, PageDestroyed,
    ::testing::Values(DestroyCase { "Extend", true }, DestroyCase { "FullScreen", false }), CaseLabel {});

class WaitingPanel : public ConnectedPage
{
protected:
    // The exact cancel message for receiver "tv1" and sender "Mac", wrapped as the hub expects.
    const std::string cancel = SentTexts::wrapped("tv1",
        R"({"address":"mirro","action":"cancelRequest","data":{"name":"Mac","deviceId":"tv1","type":"screen"}})");
};

TEST_F(WaitingPanel, CancelWithdrawsTheRequest)
{
    // Device info is set before the panel opens so the cancel message can carry its id and name.
    page->setDeviceInfo("tv1", "Mac");
    page->showMirrorWaitingWidget(true);
    MirrorInfoWidget* panel = page->waitingPanel();
    // While waiting, the panel sits at (108, 159), unlike (123, 179) without waiting.
    EXPECT_EQ(panel->pos(), QPoint(108, 159));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isTimeoutRunning());
    // One click sends exactly one cancelRequest, hides the panel and stops its timeout.
    const auto sent = SentTexts::during([&] { QTest::mouseClick(panel->cancelButton(), Qt::LeftButton); });
    EXPECT_EQ(sent, std::vector<std::string> { cancel });
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isTimeoutRunning());
}

TEST_F(WaitingPanel, TimeoutWithdrawsTheRequestOnce)
{
    page->setDeviceInfo("tv1", "Mac");
    // A 100 ms timeout lets the withdrawal happen within the test.
    page->waitingPanel()->setTimeoutMs(100);
    page->showMirrorWaitingWidget(true);
    const auto sent = SentTexts::during(
        [&] { ASSERT_TRUE(QTest::qWaitFor([&] { return !page->waitingPanel()->isTimeoutRunning(); }, kWaitMs)); });
    EXPECT_EQ(sent, std::vector<std::string> { cancel });
    EXPECT_FALSE(page->waitingPanel()->isVisible());
}

// An answered request closes the panel; its timeout must not withdraw the request afterwards.
TEST_F(WaitingPanel, ClosingAfterTheAnswerStopsTheTimeout)
{
    page->setDeviceInfo("tv1", "Mac");
    page->waitingPanel()->setTimeoutMs(100);
    page->showMirrorWaitingWidget(true);
    // Closing after an answer sends nothing and stops the timeout.
    const auto sent = SentTexts::during([&] { page->closeMirrorWaitingWidget(); });
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(page->waitingPanel()->isVisible());
    EXPECT_FALSE(page->waitingPanel()->isTimeoutRunning());
}

TEST_F(WaitingPanel, WithoutWaitingItIsCentredAndHasNoTimeout)
{
    // Without waiting, no timeout is started and nothing will be withdrawn.
    page->showMirrorWaitingWidget(false);
    EXPECT_EQ(page->waitingPanel()->pos(), QPoint(123, 179));
    EXPECT_TRUE(page->waitingPanel()->isVisible());
    EXPECT_FALSE(page->waitingPanel()->isTimeoutRunning());
}

} // namespace
