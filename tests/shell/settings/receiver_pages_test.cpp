// The view tab and the virtual devices page of the real main window, connected to a simulated receiver: what
// leaving the connect tab ends, what is asked of the receiver and how often.
#include "media/render/YUVOpenGLWidget.h"
#include "platform/hub/sim/SimScript.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "screens/widgets/SwitchButton.h"
#include "support/CaseLabel.h"
#include "support/ConnectedShellFixture.h"
#include "support/MenuRows.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Each test starts with the real window already connected to a simulated receiver. SetUp keeps
// that receiver's id, and the helpers below read the hub's log of received texts in the order they
// arrived, so comparing two positions in it compares the order in which they were sent.
class ReceiverPages : public ConnectedShellFixture
{
protected:
    void SetUp() override
    {
        ConnectedShellFixture::SetUp();
        deviceId = window()->connectedDeviceId();
        // A fatal failure here skips the test body; with an empty id, every later comparison of
        // deviceId and of the JSON body would check nothing.
        ASSERT_FALSE(deviceId.empty());
    }

    SimHub::Received at(int index) const { return simHub()->received().at(size_t(index)); }
    // The exact body expected for a request about this device: an id "abc" gives
    // {"deviceId":"abc"}. It is compared as a string, so key order and spacing must match byte for
    // byte.
    std::string deviceIdData() const { return "{\"deviceId\":\"" + deviceId + "\"}"; }

    QWidget* currentPage() const { return find<QStackedWidget>("pages")->currentWidget(); }
    YUVOpenGLWidget* view() const { return find<YUVOpenGLWidget>("viewStream"); }

    // Mirrors until the receiver takes the screen.
    void startMirroring()
    {
        click(window()->connectedWidget()->mirrorButton());
        // Mirroring counts as started only when the pusher was asked exactly once and the screen
        // stream counted more than one buffer, so it is streaming and not merely requested.
        ASSERT_TRUE(waitUntil([this] { return receivedCount("mediapusher", "request_pusher") == 1; }));
        ASSERT_TRUE(waitUntil([this] { return simHub()->media().stats("screen").buffers > 1; }));
    }

    // Clicks the view tab and waits until the receiver was asked to show itself `requests` times in all.
    void openView(size_t requests)
    {
        click(find<QPushButton>("viewButton"));
        // `requests` is a running total for the whole test, so a second visit waits for 2. settle
        // then lets the hub finish its pending traffic before later counts are taken.
        ASSERT_TRUE(waitUntil([&] { return receivedCount("localcast", "request") == requests; }));
        ASSERT_TRUE(simHub()->settle(kWaitMs));
    }

    std::string deviceId;
};

TEST_F(ReceiverPages, ViewEndsMirroringFirstAndAsksOncePerVisit)
{
    startMirroring();
    ASSERT_TRUE(find<QPushButton>("viewButton")->isVisible());
    const size_t before = simHub()->received().size();
    openView(1);
    EXPECT_EQ(currentPage(), find("viewPage"));

    // Searching from `before` leaves out the traffic that started mirroring. Both stops must come
    // before the request, because the view ends mirroring before it asks the receiver to show
    // itself.
    const int request = receivedIndex("localcast", "request", before);
    const int stopPush = receivedIndex("mediapusher", "stop_pusher", before);
    const int stopControl = receivedIndex("control", "stop", before);
    ASSERT_GE(stopPush, 0);
    ASSERT_GE(stopControl, 0);
    EXPECT_LT(stopPush, request);
    EXPECT_LT(stopControl, request);
    EXPECT_TRUE(at(request).wrapped);
    EXPECT_EQ(at(request).deviceId, deviceId);
    EXPECT_EQ(at(request).data, deviceIdData());
    // The mirror button's state also returns to Idle, so the connect tab does not still show a
    // mirror that has ended.
    EXPECT_EQ(window()->connectedWidget()->mirrorState(), ConnectedWidget::Idle);

    // The receiver agrees and streams into the view.
    ASSERT_TRUE(waitUntil([&] { return view()->isPlaying() && view()->mediaSink() != nullptr; }));

    // Already there: nothing more is asked.
    click(find<QPushButton>("viewButton"));
    // The second click lands on the tab that is already shown; after settling, the count must
    // still be 1.
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    EXPECT_EQ(receivedCount("localcast", "request"), 1u);

    // Back to the connect tab drops the stream; the view asks again.
    click(find<QPushButton>("connectButton"));
    // Leaving the view clears its media sink, so the next visit has to ask again and the total
    // becomes 2.
    ASSERT_TRUE(waitUntil([&] { return view()->mediaSink() == nullptr; }));
    EXPECT_NE(currentPage(), find("viewPage"));
    openView(2);
    EXPECT_EQ(currentPage(), find("viewPage"));
    // closeAndShutDown returns the program's exit code; 0 means it ended normally.
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(ReceiverPages, VirtualDevicesFromViewDropsTheStreamAndSendsOnlyTheCheck)
{
    openView(1);
    ASSERT_TRUE(waitUntil([&] { return view()->mediaSink() != nullptr; }));

    const size_t before = simHub()->received().size();
    // Called directly, not through the tab button; it must still drop the view's stream and send
    // the device check.
    window()->showVirtualDevicesWidget();
    ASSERT_TRUE(waitUntil([&] { return receivedCount("mediapusher", "checkMediaDevice") == 1; }));
    EXPECT_EQ(currentPage(), find("virtualDevicesPage"));
    EXPECT_EQ(view()->mediaSink(), nullptr);
    const int check = receivedIndex("mediapusher", "checkMediaDevice", before);
    EXPECT_TRUE(at(check).wrapped);
    EXPECT_EQ(at(check).data, deviceIdData());
    // A second call while there asks nothing more.
    window()->showVirtualDevicesWidget();
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    // A repeated call while the page is shown must not send a second check.
    EXPECT_EQ(receivedCount("mediapusher", "checkMediaDevice"), 1u);

    // The receiver's lists are not shown: the camera list stays empty, so the camera switch only shows.
    auto* cameraSwitch = find<SwitchButton>("cameraSwitch");
    auto* preview = find<YUVOpenGLWidget>("cameraPreview");
    auto* cameras = find<QComboBox>("cameraList");
    ASSERT_TRUE(cameraSwitch && preview && cameras);
    EXPECT_EQ(cameras->count(), 0);
    // From here on, turning the camera switch on and off must send nothing at all to the receiver.
    const size_t sent = simHub()->received().size();
    // The switch takes no click while its knob still slides: a user clicks again.
    const auto turn = [&](bool on) {
        // waitUntil evaluates this repeatedly: each pass clicks again while the status still
        // differs, so a click swallowed during the knob's slide is retried.
        return waitUntil([&] {
            if (cameraSwitch->GetStatus() != on) {
                click(cameraSwitch);
            }
            return cameraSwitch->GetStatus() == on;
        });
    };
    ASSERT_TRUE(turn(true));
    ASSERT_TRUE(waitUntil([&] { return preview->isVisible() && cameras->isVisible(); }));
    ASSERT_TRUE(turn(false));
    ASSERT_TRUE(waitUntil([&] { return !preview->isVisible() && !cameras->isVisible(); }));
    // Preview and list hide when the switch goes off, and the preview stops playing.
    EXPECT_FALSE(preview->isPlaying());
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    EXPECT_EQ(simHub()->received().size(), sent);
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(ReceiverPages, CameraChoiceAsksForThatCameraOnlyWhileTheSwitchIsOn)
{
    window()->showVirtualDevicesWidget();
    ASSERT_TRUE(waitUntil([&] { return receivedCount("mediapusher", "checkMediaDevice") == 1; }));
    auto* cameraSwitch = find<SwitchButton>("cameraSwitch");
    auto* cameras = find<QComboBox>("cameraList");
    ASSERT_TRUE(cameraSwitch && cameras);
    // Nothing fills the list from the receiver's answer; the test does, to reach the choice.
    cameras->addItem("Cam A");
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    // Filling the list while the switch is off must not invite the pusher.
    EXPECT_EQ(receivedCount("mediapusher", "invite_pusher"), 0u);

    click(cameraSwitch);
    // Turning the switch on sends the first invite, and choosing a new item sends the second. Per
    // the expected texts below, the first names no camera and the second names "Cam B".
    ASSERT_TRUE(waitUntil([&] { return receivedCount("mediapusher", "invite_pusher") == 1; }));
    cameras->addItem("Cam B");
    cameras->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return receivedCount("mediapusher", "invite_pusher") == 2; }));
    const auto received = simHub()->received();
    std::vector<std::string> invites;
    for (const SimHub::Received& text : received) {
        if (text.address == "mediapusher" && text.action == "invite_pusher") {
            EXPECT_TRUE(text.wrapped);
            // Everything from the "type" key on is cut off and only the leading sources and names
            // are compared. If the key were absent, find gives npos and substr keeps the whole
            // text.
            invites.push_back(text.data.substr(0, text.data.find(",\"type\"")));
        }
    }
    EXPECT_EQ(invites,
        std::vector<std::string>({ R"({"asource":"mic","vsource":"camera","cameraName":"","microphoneName":"")",
            R"({"asource":"mic","vsource":"camera","cameraName":"Cam B","microphoneName":"")" }));
    EXPECT_EQ(closeAndShutDown(), 0);
}

// The choice made in the settings menu decides how the receiver's invitation is answered.
struct InviteCase
{
    // label names the case in test output, choice is the menu entry's untranslated text, and
    // answersAtOnce is true when the response goes out with no panel shown.
    const char* label;
    const char* choice;
    bool answersAtOnce;
};

// gtest calls this to print the parameter, so failures show the label rather than raw bytes.
void PrintTo(const InviteCase& param, std::ostream* out)
{
    *out << param.label;
}

class InvitationChoice : public ReceiverPages, public ::testing::WithParamInterface<InviteCase>
{
};

TEST_P(InvitationChoice, AnswersAsChosenInTheMenu)
{
    // Registered before the click, because the click opens the settings menu and the Invitation
    // row must be chosen while it is shown.
    answerNextModal(
        [this](QWidget*) { EXPECT_TRUE(MenuRows::clickRow(window()->settingMenu(), MenuRows::shown("Invitation"))); });
    click(find<QPushButton>("settingsButton"));
    QMenu* side = window()->invitationMenu();
    ASSERT_TRUE(waitUntil([&] { return side->isVisible(); }));
    ASSERT_TRUE(MenuRows::clickEntry(side, MenuRows::shown(GetParam().choice)));
    ASSERT_TRUE(waitUntil([&] { return !side->isVisible(); }));

    // The receiver on `port` sends the invitation itself, as coming from "m1".
    ASSERT_TRUE(simHub()->initiate(port, "mirro.onInviteRequest", R"({"from":"m1"})"));
    // With "Notify me", the panel must appear and nothing may be answered until its OK button is
    // clicked.
    if (!GetParam().answersAtOnce) {
        ASSERT_TRUE(waitUntil([&] { return window()->invitePanel() && window()->invitePanel()->isVisible(); }));
        ASSERT_TRUE(simHub()->settle(kWaitMs));
        EXPECT_EQ(receivedCount("mirro", "onInviteResponse"), 0u);
        click(window()->invitePanel()->okButton());
    }
    ASSERT_TRUE(waitUntil([&] { return receivedCount("mirro", "onInviteResponse") == 1; }));
    const SimHub::Received answer = at(receivedIndex("mirro", "onInviteResponse"));
    EXPECT_TRUE(answer.wrapped);
    // The answer must accept; the raw data is printed on failure.
    EXPECT_NE(answer.data.find(R"("result":true)"), std::string::npos) << answer.data;
    EXPECT_TRUE(waitUntil([&] { return simHub()->media().stats("screen").buffers > 1; }));
    // After an accepted invite, screen buffers flow and no panel is left open.
    EXPECT_FALSE(window()->invitePanel() && window()->invitePanel()->isVisible());
    EXPECT_EQ(closeAndShutDown(), 0);
}

// CaseLabel turns each case's label into the instance name, e.g.
// Choices/InvitationChoice.AnswersAsChosenInTheMenu/AutoAccept.
INSTANTIATE_TEST_SUITE_P(Choices, InvitationChoice,
    ::testing::Values(InviteCase { "AutoAccept", "Auto-accept", true }, InviteCase { "NotifyMe", "Notify me", false }),
    CaseLabel());

} // namespace
