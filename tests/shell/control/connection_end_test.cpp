// What a connection opened goes with it: when the simulated receiver leaves, every question panel, notice and
// the share dialog it brought up closes at once, unanswered. A closed panel never answers later, and the panels
// that count time do so exactly.
#include "ControlEndToEnd.h"
#include "screens/panels/MirrorInfoWidget.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <functional>

namespace {

class ConnectionEnd : public ControlEndToEnd
{
public:
    // For the tables' steps.
    using ControlEndToEnd::openMirrorControl;
    using ShellFixture::click;
    using ShellFixture::find;
    using ShellFixture::simHub;
    using ShellFixture::waitUntil;
    using ShellFixture::window;

    // The panel once it is shown; null when it did not come up.
    MirrorInfoWidget* shown(const std::function<MirrorInfoWidget*()>& panel)
    {
        return waitUntil([&] { return panel() && panel()->isVisible(); }) ? panel() : nullptr;
    }

    // The main window's own permission waiting panel (the connected page has one of its own for mirroring).
    MirrorInfoWidget* permissionPanel() const
    {
        const auto panels = window()->findChildren<MirrorInfoWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return panels.size() == 1 ? panels.front() : nullptr;
    }

    static MirrorInfoWidget* shownTopLevelPanel()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<MirrorInfoWidget*>(top);
            if (panel && panel->parentWidget() == nullptr && panel->isVisible()) {
                return panel;
            }
        }
        return nullptr;
    }

    // The receiver drops the connection; returns once the window has handled the end.
    bool receiverLeaves()
    {
        return simHub()->leave(kPort) && waitUntil([this] { return window()->connectedDeviceId().empty(); });
    }
};

struct OpenCase
{
    const char* name;
    // Brings the panel up as the user or the receiver does; null when it did not come.
    std::function<MirrorInfoWidget*(ConnectionEnd&)> open;
};

void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

class PanelAtConnectionEnd : public ConnectionEnd, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(PanelAtConnectionEnd, ClosesAtOnceAndNeverAnswers)
{
    QPointer<MirrorInfoWidget> panel = GetParam().open(*this);
    ASSERT_FALSE(panel.isNull());
    const bool timed = panel->isTimeoutRunning();

    ASSERT_TRUE(receiverLeaves());
    EXPECT_TRUE(panel.isNull() || !panel->isVisible()) << "the panel outlives the connection";
    if (panel && timed) {
        EXPECT_FALSE(panel->isTimeoutRunning()) << "the panel would still answer later";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelAtConnectionEnd,
    ::testing::Values(OpenCase { "MirrorControlPermission",
                          [](ConnectionEnd& t) {
                              t.simHub()->setAnswer(ControlEndToEnd::kPort, "control_permissions.request", "silent");
                              t.click(t.window()->connectedWidget()->controlButton());
                              return t.shown([&t] { return t.permissionPanel(); });
                          } },
        OpenCase { "ShareItemsPermission",
            [](ConnectionEnd& t) {
                t.simHub()->setAnswer(ControlEndToEnd::kPort, "control_permissions.request", "silent");
                t.click(t.find<QPushButton>("shareItemsButton"));
                return t.shown([&t] { return t.permissionPanel(); });
            } },
        OpenCase { "MirrorRequest",
            [](ConnectionEnd& t) {
                t.simHub()->setAnswer(ControlEndToEnd::kPort, "mirro.request", "silent");
                t.click(t.window()->connectedWidget()->mirrorButton());
                return t.shown([&t] { return t.window()->connectedWidget()->waitingPanel(); });
            } },
        OpenCase { "Invitation",
            [](ConnectionEnd& t) {
                ConfigManager::instance()->setValue(SettingKey::Invitation, false);
                t.simHub()->initiate(ControlEndToEnd::kPort, "mirro.onInviteRequest", R"({"from":"m1"})");
                return t.shown([&t] { return t.window()->invitePanel(); });
            } },
        OpenCase { "MirrorWhileInMirrorControl",
            [](ConnectionEnd& t) -> MirrorInfoWidget* {
                if (!t.openMirrorControl()) {
                    return nullptr;
                }
                t.click(t.window()->connectedWidget()->mirrorButton());
                return t.shown([] { return ConnectionEnd::shownTopLevelPanel(); });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionEnd, ShareDialogClosesUnanswered)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    bool dialogSeen = false;
    bool closedByTest = false;
    answerNextModal([&](QWidget* modal) {
        dialogSeen = qobject_cast<QFileDialog*>(modal) != nullptr;
        ASSERT_TRUE(simHub()->leave(kPort));
        // Should the end not close it, the dialog's loop must still return for the test to fail.
        QTimer::singleShot(kWaitMs, modal, [&closedByTest, modal] {
            closedByTest = true;
            modal->close();
        });
    });
    click(find<QPushButton>("shareItemsButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return dialogSeen && window()->connectedDeviceId().empty() && !QApplication::activeModalWidget(); }));
    EXPECT_FALSE(closedByTest) << "the share dialog outlived the connection";
    EXPECT_EQ(find<QStackedWidget>("pages")->currentWidget(), find("connectPage"));
}

struct TimerCase
{
    const char* name;
    // Starts the wait as the user or the receiver does and gives back the object that owns its timer.
    std::function<QObject*(ConnectionEnd&)> start;
    // Of the owner's timers, the one with this interval; 0: the running one.
    int intervalMs;
};

void PrintTo(const TimerCase& c, std::ostream* out)
{
    *out << c.name;
}

class PreciseWait : public ConnectionEnd, public ::testing::WithParamInterface<TimerCase>
{
};

// A coarse timer may end a 10 s wait half a second early, refusing an answer the user is just giving.
TEST_P(PreciseWait, RunsOnAPreciseTimer)
{
    const TimerCase& c = GetParam();
    QObject* owner = c.start(*this);
    ASSERT_NE(owner, nullptr);
    QTimer* wait = nullptr;
    for (QTimer* timer : owner->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c.intervalMs > 0 ? timer->interval() == c.intervalMs : timer->isActive()) {
            wait = timer;
        }
    }
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isActive());
    EXPECT_EQ(wait->timerType(), Qt::PreciseTimer);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreciseWait,
    ::testing::Values(TimerCase { "PermissionPanel",
                          [](ConnectionEnd& t) -> QObject* {
                              t.simHub()->setAnswer(ControlEndToEnd::kPort, "control_permissions.request", "silent");
                              t.click(t.window()->connectedWidget()->controlButton());
                              return t.shown([&t] { return t.permissionPanel(); });
                          },
                          0 },
        TimerCase { "MirrorRequestPanel",
            [](ConnectionEnd& t) -> QObject* {
                t.simHub()->setAnswer(ControlEndToEnd::kPort, "mirro.request", "silent");
                t.click(t.window()->connectedWidget()->mirrorButton());
                return t.shown([&t] { return t.window()->connectedWidget()->waitingPanel(); });
            },
            0 },
        TimerCase { "MirrorAnswerWait",
            [](ConnectionEnd& t) -> QObject* {
                t.simHub()->setAnswer(ControlEndToEnd::kPort, "mirro.request", "silent");
                t.click(t.window()->connectedWidget()->mirrorButton());
                return t.shown([&t] { return t.window()->connectedWidget()->waitingPanel(); }) ? t.window() : nullptr;
            },
            MainWindow::kMirrorWaitMs },
        TimerCase { "InvitationPanel",
            [](ConnectionEnd& t) -> QObject* {
                ConfigManager::instance()->setValue(SettingKey::Invitation, false);
                t.simHub()->initiate(ControlEndToEnd::kPort, "mirro.onInviteRequest", R"({"from":"m1"})");
                return t.shown([&t] { return t.window()->invitePanel(); });
            },
            0 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
