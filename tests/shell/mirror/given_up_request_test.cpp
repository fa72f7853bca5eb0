// Waiting for a receiver's permission, from the real main window on the recording hub: a wait the user closes
// or that runs out withdraws its request exactly once, and the receiver's yes after that starts nothing (no push,
// no mirror control window, no share dialog). A request answered in time is never withdrawn.
#include "cast/search/SearchedDevice.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "services/ConfigManager.h"
#include "support/Envelope.h"
#include "support/HubTraffic.h"
#include "support/ModalWatchdog.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QPushButton>
#include <functional>
#include <string>
#include <tuple>

namespace {

constexpr const char* kReceiver = "r1";
constexpr int kShortTimeoutMs = 200;

class GivenUpRequest;

// One kind of wait: how the user starts it, its panel, what withdraws it, the receiver's yes and what that starts.
struct Wait
{
    const char* label;
    std::function<void(GivenUpRequest&)> ask;
    std::function<MirrorInfoWidget*(GivenUpRequest&)> panel;
    // The withdrawal's text inside the wrapper, for this computer's name.
    std::function<std::string(const std::string& ownName)> withdrawal;
    std::string yesAddress;
    std::string yesData;
    // The first text the yes makes the program send.
    std::string startAddress;
    std::string startAction;
    // What the user sees once the yes was taken.
    std::function<bool(GivenUpRequest&)> started;
};

// How the wait ends.
struct End
{
    const char* label;
    bool answered;
    // The panel's timeout; 0: its own ten seconds.
    int timeoutMs;
    std::function<void(GivenUpRequest&, MirrorInfoWidget*)> act;
};

void PrintTo(const Wait& wait, std::ostream* out)
{
    *out << wait.label;
}

void PrintTo(const End& end, std::ostream* out)
{
    *out << end.label;
}

class GivenUpRequest : public ShellFixture, public testing::WithParamInterface<std::tuple<Wait, End>>
{
public:
    using ShellFixture::click;
    using ShellFixture::find;
    using ShellFixture::waitUntil;
    using ShellFixture::window;

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_NE(window(), nullptr);
        ASSERT_TRUE(ShellConnect::clickRecordedReceiver(
            window(), *recordHub(), SearchedDevice("Board", "_zkclient._tcp", "127.0.0.9", 9000, "SN1"), kReceiver));
        ASSERT_TRUE(waitUntil([this] { return window()->connectedWidget()->isVisible(); }));
        ownName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
    }

    // The main window's own permission panel (the connected page has one of its own for mirroring).
    MirrorInfoWidget* permissionPanel() const
    {
        const auto panels = window()->findChildren<MirrorInfoWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return panels.size() == 1 ? panels.front() : nullptr;
    }

    // The receiver's text reaches the program and the window's reaction runs.
    void receive(const std::string& address, const std::string& action, const std::string& data)
    {
        recordHub()->injectText(Envelope(address)(action, data));
        ASSERT_TRUE(recordHub()->waitDelivered());
        QCoreApplication::sendPostedEvents();
    }

    size_t sentCount(const std::string& address, const std::string& action) const
    {
        return countOf(HubText::parseAll(recordHub()->texts()), address, action);
    }
    size_t withdrawalsSent(const std::string& inner) const
    {
        size_t count = 0;
        for (const HubText& text : HubText::parseAll(recordHub()->texts())) {
            if (text.action == "cancelRequest") {
                EXPECT_EQ(text.inner, inner);
                EXPECT_EQ(text.to, kReceiver);
                ++count;
            }
        }
        return count;
    }

    std::string ownName;
};

std::string permissionWithdrawal(const std::string& ownName)
{
    return R"({"address":"control_permissions","action":"cancelRequest","data":{"connId":"r1","name":")" + ownName
        + R"(","deviceId":"r1"}})";
}

const Wait kMirror { "Mirror", [](GivenUpRequest& t) { t.click(t.window()->connectedWidget()->mirrorButton()); },
    [](GivenUpRequest& t) { return t.window()->connectedWidget()->waitingPanel(); },
    [](const std::string& ownName) {
        return R"({"address":"mirro","action":"cancelRequest","data":{"name":")" + ownName
            + R"(","deviceId":"r1","type":"screen"}})";
    },
    "mirro", R"({"result":"OK","type":"screen"})", "mediapusher", "request_pusher",
    [](GivenUpRequest& t) {
        return t.window()->connectedWidget()->mirrorState() == ConnectedWidget::Mirroring
            && t.window()->hasMediaPusher();
    } };

const Wait kMirrorControl { "MirrorControl",
    [](GivenUpRequest& t) { t.click(t.window()->connectedWidget()->controlButton()); },
    [](GivenUpRequest& t) { return t.permissionPanel(); }, permissionWithdrawal, "control_permissions",
    R"({"result":"OK","mode":1})", "mediapusher", "invite_pusher",
    [](GivenUpRequest& t) {
        return t.window()->mirrorControlWindow() && t.window()->mirrorControlWindow()->isVisible();
    } };

// The share dialog is modal: the watchdog closes it, and its closing is how the test sees it.
const Wait kShareItems { "ShareItems", [](GivenUpRequest& t) { t.click(t.find<QPushButton>("shareItemsButton")); },
    [](GivenUpRequest& t) { return t.permissionPanel(); }, permissionWithdrawal, "control_permissions",
    R"({"result":"OK","mode":1})", "file", "start", nullptr };

const End kCloseButton { "CloseButton", false, 0,
    [](GivenUpRequest& t, MirrorInfoWidget* panel) { t.click(panel->closeButton()); } };
const End kTimeout { "Timeout", false, kShortTimeoutMs, [](GivenUpRequest& t, MirrorInfoWidget* panel) {
                        ASSERT_TRUE(t.waitUntil([panel] { return !panel->isVisible(); }));
                    } };
const End kAnsweredInTime { "AnsweredInTime", true, kShortTimeoutMs, nullptr };

TEST_P(GivenUpRequest, IsWithdrawnOnceAndALateYesStartsNothing)
{
    const Wait& wait = std::get<0>(GetParam());
    const End& end = std::get<1>(GetParam());
    MirrorInfoWidget* panel = wait.panel(*this);
    ASSERT_NE(panel, nullptr);
    if (end.timeoutMs > 0) {
        panel->setTimeoutMs(end.timeoutMs);
    }
    ModalWatchdog watchdog;
    recordHub()->clear();
    wait.ask(*this);
    ASSERT_TRUE(waitUntil([panel] { return panel->isVisible(); }));
    const auto started = [&] { return wait.started ? wait.started(*this) : watchdog.count > 0; };

    if (end.answered) {
        receive(wait.yesAddress, "onResponse", wait.yesData);
        ASSERT_TRUE(waitUntil(started)) << "the yes started nothing";
    } else {
        ASSERT_NO_FATAL_FAILURE(end.act(*this, panel));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(withdrawalsSent(wait.withdrawal(ownName)), 1u) << "the wait ended without a withdrawal";
    }
    EXPECT_FALSE(panel->isTimeoutRunning()) << "the panel would still answer later";
    letTimePass(3 * kShortTimeoutMs);
    EXPECT_EQ(withdrawalsSent(wait.withdrawal(ownName)), end.answered ? 0u : 1u);

    if (!end.answered) {
        receive(wait.yesAddress, "onResponse", wait.yesData);
        letTimePass(kShortTimeoutMs);
        EXPECT_FALSE(started()) << "the late yes started what the user gave up";
        EXPECT_EQ(sentCount(wait.startAddress, wait.startAction), 0u);
        EXPECT_EQ(withdrawalsSent(wait.withdrawal(ownName)), 1u);
        EXPECT_EQ(watchdog.count, 0);
    } else {
        EXPECT_EQ(sentCount(wait.startAddress, wait.startAction), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, GivenUpRequest,
    testing::Combine(testing::Values(kMirror, kMirrorControl, kShareItems),
        testing::Values(kCloseButton, kTimeout, kAnsweredInTime)),
    [](const testing::TestParamInfo<std::tuple<Wait, End>>& info) {
        return std::string(std::get<0>(info.param).label) + std::get<1>(info.param).label;
    });

} // namespace
