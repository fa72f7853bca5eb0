// The question panel: how each way of ending it reaches the owner's callback, its sizes, and dragging.
#include "screens/panels/MirrorInfoWidget.h"
#include "support/CaseLabel.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// These widgets draw without OpenGL. Without the X server's GL integration no Mesa driver is loaded and
// unloaded again, whose one-time allocations the leak checker cannot trace back to it.
[[maybe_unused]] static const bool noGlIntegration = [] {
    // Runs during static initialization, so the variable is set before main and before any
    // application object exists.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

namespace {

// Every panel's timeout is cut to this, so timeout cases end within about 200 ms; the drag and
// callback tests wait for a quarter (50 ms) or half (100 ms) of it.
constexpr int kShortTimeoutMs = 200;
// Upper bound for every wait; a wait that runs out returns false, and the ASSERT around it fails
// instead of hanging.
constexpr int kWaitMs = 5000;

// qWaitFor processes events while it polls, so timers, deferred deletes and queued calls still run
// during the wait.
bool waitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// A shown window the panel lies in, as on the connected page.
struct Host
{
    // Exposure is recorded, not asserted, so each test decides how to fail; the panels are made
    // children of this window and die with it.
    Host()
    {
        window.resize(800, 600);
        window.move(0, 0);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QWidget window;
    bool exposed = false;
};

// One way of ending a panel. decisionPanel chooses the question form over the waiting form.
// callsAtOnce is counted right after act, callsInAll once the timeout timer is idle. accepted is
// the decision every callback must see.
struct DecisionCase
{
    std::string label;
    bool decisionPanel;
    std::function<void(MirrorInfoWidget&)> act;
    int callsAtOnce;
    int callsInAll;
    bool accepted;
    QDialog::DialogCode result;
    // How often the panel told its owner it was refused.
    int refusals;
};

// Names each case in test output instead of a byte dump.
void PrintTo(const DecisionCase& c, std::ostream* os)
{
    *os << c.label;
}

class PanelDecision : public ::testing::TestWithParam<DecisionCase>
{
};

TEST_P(PanelDecision, CallbackRunsOnceWithTheDecision)
{
    const DecisionCase& c = GetParam();
    Host host;
    ASSERT_TRUE(host.exposed);
    // Going by the layout test, true shows the progress label, so the waiting form gets it and the
    // question form does not.
    auto* panel = new MirrorInfoWidget(!c.decisionPanel, &host.window);
    if (c.decisionPanel) {
        panel->initMirrorInfoWidget("Invite to share the screen", "message", "Refuse", "Accept");
    } else {
        panel->initMirrorWaitingWidget("Mirror", "message", "Cancel");
    }
    // Set before setCallBack, because setCallBack starts the timeout timer, as the second test
    // below shows by restarting it.
    panel->setTimeoutMs(kShortTimeoutMs);
    int calls = 0;
    std::vector<bool> decisions;
    // The decision is read when the callback runs, so each recorded value is what the owner would
    // see at that moment.
    panel->setCallBack([&] {
        ++calls;
        decisions.push_back(panel->getUserDecision());
    });
    panel->show();
    ASSERT_TRUE(panel->isVisible());
    // Made after show, so only cancels caused by act are counted.
    QSignalSpy refusals(panel, &MirrorInfoWidget::cancel);

    c.act(*panel);
    // Clicks and key presses call back synchronously; the timeout cases already waited inside act,
    // so both kinds are settled here.
    EXPECT_EQ(calls, c.callsAtOnce);
    EXPECT_FALSE(panel->isVisible());
    // The timeout timer is the only late source of a callback: once it is idle nothing more can come.
    ASSERT_TRUE(waitFor([&] { return !panel->isTimeoutRunning(); }));
    // One more pass delivers anything still queued before the final counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, c.callsInAll);
    ASSERT_EQ(decisions.size(), size_t(c.callsInAll));
    for (bool decision : decisions) {
        EXPECT_EQ(decision, c.accepted);
    }
    // A callback that saw true must leave Accepted; every other ending leaves Rejected.
    EXPECT_EQ(panel->result(), c.result);
    EXPECT_EQ(refusals.count(), c.refusals);
}

void click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Ways, PanelDecision,
    ::testing::Values(
        DecisionCase { "Ok", true, [](MirrorInfoWidget& p) { click(p.okButton()); }, 1, 1, true, QDialog::Accepted, 0 },
        DecisionCase {
            "Cancel", true, [](MirrorInfoWidget& p) { click(p.cancelButton()); }, 1, 1, false, QDialog::Rejected, 1 },
        DecisionCase { "WaitingCancel", false, [](MirrorInfoWidget& p) { click(p.cancelButton()); }, 1, 1, false,
            QDialog::Rejected, 1 },
        DecisionCase { "Timeout", true,
            [](MirrorInfoWidget& p) { ASSERT_TRUE(waitFor([&] { return !p.isVisible(); })); }, 1, 1, false,
            QDialog::Rejected, 1 },
        DecisionCase { "WaitingTimeout", false,
            [](MirrorInfoWidget& p) { ASSERT_TRUE(waitFor([&] { return !p.isVisible(); })); }, 1, 1, false,
            QDialog::Rejected, 1 },
        DecisionCase { "OkJustBeforeTimeout", true,
            [](MirrorInfoWidget& p) {
                // Takes the panel's QTimer child as its timeout timer. The click lands with at
                // most 50 ms (200 / 4) left, and the timer must not call back a second time or
                // turn the answer into a refusal.
                QTimer* timer = p.findChild<QTimer*>();
                ASSERT_TRUE(waitFor([&] { return timer->remainingTime() <= kShortTimeoutMs / 4; }));
                click(p.okButton());
            },
            1, 1, true, QDialog::Accepted, 0 },
        DecisionCase { "DecisionCloseButtonRefuses", true, [](MirrorInfoWidget& p) { click(p.closeButton()); }, 1, 1,
            false, QDialog::Rejected, 1 },
        // The user closing a wait gives it up at once, and only once: the timeout ends with it.
        DecisionCase { "WaitingCloseButtonGivesUpAtOnce", false, [](MirrorInfoWidget& p) { click(p.closeButton()); }, 1,
            1, false, QDialog::Rejected, 1 },
        DecisionCase { "EscapeRefusesAQuestion", true, [](MirrorInfoWidget& p) { QTest::keyClick(&p, Qt::Key_Escape); },
            1, 1, false, QDialog::Rejected, 1 },
        DecisionCase { "EscapeGivesUpTheWait", false, [](MirrorInfoWidget& p) { QTest::keyClick(&p, Qt::Key_Escape); },
            1, 1, false, QDialog::Rejected, 1 },
        // Its owner closing it (an answer came, the connection ended) is no refusal and answers nothing later.
        DecisionCase { "OwnerCloseEndsTheTimeout", true, [](MirrorInfoWidget& p) { p.close(); }, 0, 0, false,
            QDialog::Rejected, 0 },
        DecisionCase { "OwnerRejectEndsTheTimeout", false, [](MirrorInfoWidget& p) { p.reject(); }, 0, 0, false,
            QDialog::Rejected, 0 },
        DecisionCase { "HiddenThenClosedEndsTheTimeout", true,
            [](MirrorInfoWidget& p) {
                // Hiding first must not leave the timer running when close then finds the panel
                // already hidden.
                p.hide();
                p.close();
            },
            0, 0, false, QDialog::Rejected, 0 },
        DecisionCase { "StopTimerThenClose", false,
            [](MirrorInfoWidget& p) {
                // Stopping the timer and then closing must still leave no callback and no refusal.
                p.stopTimer();
                p.close();
            },
            0, 0, false, QDialog::Rejected, 0 }),
    CaseLabel {});

TEST(PanelCallback, SecondCallbackReplacesTheFirstAndRestartsOneTimeout)
{
    Host host;
    auto* panel = new MirrorInfoWidget(true, &host.window);
    panel->initMirrorWaitingWidget("Mirror", "message", "Cancel");
    panel->setTimeoutMs(kShortTimeoutMs);
    int first = 0;
    int second = 0;
    panel->setCallBack([&] { ++first; });
    QTimer* timer = panel->findChild<QTimer*>();
    // Waits until at most 100 ms are left, so a restart is visible: the next check needs more than
    // 100 ms, roughly 200 again.
    ASSERT_TRUE(waitFor([&] { return timer->remainingTime() <= kShortTimeoutMs / 2; }));
    panel->setCallBack([&] { ++second; });
    EXPECT_GT(timer->remainingTime(), kShortTimeoutMs / 2);
    // Shown only after the replacement, so the timeout that fires comes from the restarted timer
    // and reaches only the second callback.
    panel->show();
    ASSERT_TRUE(waitFor([&] { return second > 0; }));
    ASSERT_TRUE(waitFor([&] { return !panel->isTimeoutRunning(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A later button press runs the stored callback again.
    panel->onOk();
    EXPECT_EQ(second, 2);
    // onOk sets the decision before running the callback again.
    EXPECT_TRUE(panel->getUserDecision());
}

TEST(PanelLayout, SizesAndProgress)
{
    Host host;
    MirrorInfoWidget waiting(true, &host.window);
    waiting.initMirrorWaitingWidget("Mirror", "message", "Cancel");
    MirrorInfoWidget still(false, &host.window);
    still.initMirrorWaitingWidget("Mirror", "message", "Cancel");
    MirrorInfoWidget decision(false, &host.window);
    decision.initMirrorInfoWidget("Invite to share the screen", "message", "Refuse", "Accept");
    for (MirrorInfoWidget* panel : { &waiting, &still, &decision }) {
        panel->show();
    }
    // The progress-label flag does not change the size: both waiting panels are 362×202, and the
    // question panel is 322×172.
    EXPECT_EQ(waiting.size(), QSize(362, 202));
    EXPECT_EQ(still.size(), QSize(362, 202));
    EXPECT_EQ(decision.size(), QSize(322, 172));
    // The title bar is 22 px narrower than the waiting panel (362−340) and 42 px narrower than the
    // question panel (322−280).
    EXPECT_EQ(waiting.titleBar()->size(), QSize(340, 20));
    EXPECT_EQ(decision.titleBar()->size(), QSize(280, 20));
    EXPECT_TRUE(waiting.progressLabel()->isVisible());
    EXPECT_FALSE(still.progressLabel()->isVisible());
    EXPECT_EQ(decision.okButton()->text(), "Accept");
    EXPECT_EQ(decision.cancelButton()->text(), "Refuse");
}

// Mouse events with explicit global positions: the panel moves under the pointer while the drag runs.
void send(QWidget* panel, QEvent::Type type, Qt::MouseButton button, QPoint global)
{
    // A release reports no button held; a press or move holds the one named.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The local position is recomputed from the global point on every event, because the panel
    // moves under the pointer during a drag.
    QMouseEvent event(type, panel->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(panel, &event);
}

// moved is the expected offset from the panel's start at (100, 100).
struct DragCase
{
    std::string label;
    std::function<void(MirrorInfoWidget&, QPoint onTitle, QPoint offTitle)> act;
    QPoint moved;
};

class PanelDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(PanelDrag, MovesOnlyWhileATitleBarPressHolds)
{
    Host host;
    auto* panel = new MirrorInfoWidget(false, &host.window);
    panel->initMirrorInfoWidget("Invite to share the screen", "message", "Refuse", "Accept");
    panel->move(100, 100);
    panel->show();
    // 10 px down sits in the middle of the 20-px-high title bar; offTitle, 60 px down, is taken to
    // lie in the body.
    const QPoint onTitle = panel->mapToGlobal(panel->titleBar()->geometry().topLeft() + QPoint(20, 10));
    const QPoint offTitle = panel->mapToGlobal(QPoint(20, 60));
    GetParam().act(*panel, onTitle, offTitle);
    // Checked against the start position, so any stray movement fails the case.
    EXPECT_EQ(panel->pos(), QPoint(100, 100) + GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(Presses, PanelDrag,
    ::testing::Values(DragCase { "TitleBar",
                          [](MirrorInfoWidget& p, QPoint title, QPoint) {
                              // The end offset (40, 25) equals the pointer's last offset from the
                              // press. The move follows the distance from the press, not a sum of
                              // the steps (30, 20) and (10, 5) added to stale positions.
                              send(&p, QEvent::MouseButtonPress, Qt::LeftButton, title);
                              send(&p, QEvent::MouseMove, Qt::LeftButton, title + QPoint(30, 20));
                              send(&p, QEvent::MouseMove, Qt::LeftButton, title + QPoint(40, 25));
                              send(&p, QEvent::MouseButtonRelease, Qt::LeftButton, title + QPoint(40, 25));
                          },
                          QPoint(40, 25) },
        DragCase { "Body",
            [](MirrorInfoWidget& p, QPoint, QPoint body) {
                send(&p, QEvent::MouseButtonPress, Qt::LeftButton, body);
                send(&p, QEvent::MouseMove, Qt::LeftButton, body + QPoint(30, 20));
            },
            QPoint(0, 0) },
        DragCase { "RightButtonOnTitleBar",
            [](MirrorInfoWidget& p, QPoint title, QPoint) {
                // Only the left button starts a drag, even on the title bar.
                send(&p, QEvent::MouseButtonPress, Qt::RightButton, title);
                send(&p, QEvent::MouseMove, Qt::RightButton, title + QPoint(30, 20));
            },
            QPoint(0, 0) },
        // A finished drag leaves nothing behind for a later press elsewhere to jump with.
        DragCase { "BodyAfterAFinishedDrag",
            [](MirrorInfoWidget& p, QPoint title, QPoint body) {
                // A 10 px drag and release. The later press in the body must not move the panel by
                // (50, 50), so it stays at (10, 0).
                send(&p, QEvent::MouseButtonPress, Qt::LeftButton, title);
                send(&p, QEvent::MouseMove, Qt::LeftButton, title + QPoint(10, 0));
                send(&p, QEvent::MouseButtonRelease, Qt::LeftButton, title + QPoint(10, 0));
                const QPoint later = body + QPoint(10, 0);
                send(&p, QEvent::MouseButtonPress, Qt::LeftButton, later);
                send(&p, QEvent::MouseMove, Qt::LeftButton, later + QPoint(50, 50));
            },
            QPoint(10, 0) }),
    CaseLabel {});

TEST(PanelOfItsOwn, DeletedWhenClosed)
{
    // The waiting form's single button is the cancel button, here labelled OK.
    QPointer<MirrorInfoWidget> panel = new MirrorInfoWidget(false, nullptr);
    panel->initMirrorWaitingWidget("Mirror", "message", "OK");
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.data()));
    click(panel->cancelButton());
    // Polled rather than checked at once, so deletion that goes through the event loop also
    // passes.
    EXPECT_TRUE(waitFor([&] { return panel.isNull(); }));
}

// Closing the last ordinary window ends the program even while a panel of its own is open, and the panel
// is freed on the way out.
TEST(PanelOfItsOwn, NeverKeepsTheProgramAlive)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPointer<MirrorInfoWidget> panel = new MirrorInfoWidget(false, nullptr);
    panel->initMirrorInfoWidget("Invite to share the screen", "message", "Refuse", "Accept");
    panel->setCallBack([] {});
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.data()));

    // lastWindowClosed must fire once the ordinary window closes, whatever the open panel does.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool gaveUp = false;
    // Safety net: if the loop never ends on its own, this quits it after 5 s and marks the test as
    // having given up.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    guard.start(kWaitMs);
    // Queued to run once exec has started the loop, so the close happens inside it.
    QTimer::singleShot(0, &window, &QWidget::close);
    QApplication::exec();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(lastClosed.count(), 1);
    // The QPointer only becomes null if the panel was deleted before exec returned.
    EXPECT_TRUE(panel.isNull());
}

} // namespace
