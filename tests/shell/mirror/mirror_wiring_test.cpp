// The mirroring road of the real main window on the recording hub: what the buttons and the receiver's
// answers send, in which order, and what the window shows.
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "cast/search/SearchedDevice.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "media/capture/VirtualDisplayFacade.h"
#include "media/render/YUVOpenGLWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "screens/widgets/CustomTitleBar.h"
#include "services/ConfigManager.h"
#include "shell/MessageBubble.h"
#include "support/CaseLabel.h"
#include "support/Envelope.h"
#include "support/FakeVirtualDisplay.h"
#include "support/HubTraffic.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"
#include "support/SourceChinese.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

namespace {

// Device id of the connected receiver: the tests expect it as the "to" of texts sent to the
// receiver and as "deviceId" or "device_id" inside their data.
constexpr const char* kReceiver = "r1";
// Display name given to the searched device; the connected page's name label must show exactly
// this text.
constexpr const char* kReceiverName = "Board";
// On the fake interface's network, so the connect page takes it.
constexpr const char* kReceiverIp = "127.0.0.9";

// Stands in for the mirror control window: shown, with a stream view, closed through its slot.
class FakeMirrorControl : public QWidget
{
    Q_OBJECT
public:
    // The view is a child of this widget, so it is destroyed with it; widget and view get the same
    // 320x200 size.
    FakeMirrorControl()
        : view(new YUVOpenGLWidget(true, this))
    {
        resize(320, 200);
        view->resize(320, 200);
    }
    // Handed to the window as the mirror control's stream view; tests read its mediaSink() to see
    // whether a stream reached it.
    YUVOpenGLWidget* view;
    // Counts calls of slot_CloseMirrorControl, so a test can check that the window closed it
    // exactly once.
    int closes = 0;

public slots:
    void slot_CloseMirrorControl()
    {
        ++closes;
        hide();
    }
};

// Fixture on the real main window: each test connects a receiver through the connect page, feeds
// the receiver's texts through the recording hub, and reads back what the window sent.
class MirrorWiring : public ShellFixture
{
protected:
    // The base set-up runs first because window() and recordHub() come from it; the page and own
    // name are read only after that.
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_NE(window(), nullptr);
        page = window()->connectedWidget();
        ASSERT_NE(page, nullptr);
        // Read once here; the expected mirror request and invitation answers carry this name, so a
        // changed device name changes them too.
        ownName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
    }

    // Through the connect page, as a user does: the receiver's row clicked, the hub's reports given back.
    void connectReceiver(const std::string& name = kReceiverName)
    {
        // The connector id written here is kept so a later test can hand back an onDisconnect for
        // the same connector. An ASSERT in this helper returns only from the helper, so fixtures
        // that go on after it check HasFatalFailure.
        ASSERT_TRUE(ShellConnect::clickRecordedReceiver(window(), *recordHub(),
            SearchedDevice(name, "_zkclient._tcp", kReceiverIp, 9000, "SN1"), kReceiver, &connectorId));
        // The switch to the connected page can happen only after events run, hence the wait rather
        // than a direct check.
        ASSERT_TRUE(waitUntil([this] { return page->isVisible(); }));
        ASSERT_EQ(window()->connectedDeviceId(), kReceiver);
    }

    // Hands a receiver's text to the program and runs the window's reaction to it.
    void receive(const std::string& address, const std::string& action, const std::string& data)
    {
        // Builds the receiver's text from address, action and data and injects it as if the hub
        // had delivered it.
        recordHub()->injectText(Envelope(address)(action, data));
        ASSERT_TRUE(recordHub()->waitDelivered());
        // Runs queued slots so the window's whole reaction is finished when this returns; without
        // it, checks right after a receive could see the old state.
        QCoreApplication::sendPostedEvents();
    }

    // Parses every text recorded since the last clear(), which is why tests clear just before the
    // step whose output they count.
    std::vector<HubText> sent() const { return HubText::parseAll(recordHub()->texts()); }
    size_t sentCount(const std::string& address, const std::string& action) const
    {
        return countOf(sent(), address, action);
    }

    // Runs the event loop until `ms` have passed on a timer: for checking that something did not happen.
    void letTimePass(int ms)
    {
        // The flag is set by a one-shot timer and polled by waitUntil, whose limit is ms plus
        // kWaitMs, so the timer has room to fire: for 400 ms the wait may last 400 + kWaitMs.
        bool over = false;
        QTimer::singleShot(ms, [&over] { over = true; });
        ASSERT_TRUE(waitUntil([&over] { return over; }, ms + kWaitMs));
    }

    void clickMirror() { click(page->mirrorButton()); }

    // An accepted answer carries result "OK" with type "screen"; a refusal carries only result
    // "NO".
    void answerMirror(bool accepted)
    {
        receive("mirro", "onResponse", accepted ? R"({"result":"OK","type":"screen"})" : R"({"result":"NO"})");
    }

    // Exact inner text of one mirror request, with the own device name inserted; compared whole,
    // so field order and spacing must match.
    std::string mirrorRequest() const
    {
        return R"({"address":"mirro","action":"request","data":{"name":")" + ownName + R"(","type":"screen"}})";
    }

    // The toasts shown on the window.
    std::vector<MessageBubble*> bubbles() const
    {
        // Collects every bubble under the window, visible or hidden; callers that care filter by
        // isVisible().
        std::vector<MessageBubble*> result;
        for (QWidget* widget : window()->findChildren<QWidget*>()) {
            // findChildren<QWidget*> returns every descendant widget, so the cast keeps only the
            // bubbles.
            if (auto* bubble = dynamic_cast<MessageBubble*>(widget)) {
                result.push_back(bubble);
            }
        }
        return result;
    }

    // The connected page taken from the window in SetUp; its buttons and panels are what the tests
    // click and check.
    ConnectedWidget* page = nullptr;
    std::string ownName;
    // Filled by connectReceiver from the connect step.
    std::string connectorId;
};

TEST_F(MirrorWiring, ConnectingShowsTheConnectedPageAndStartsControl)
{
    // Cleared before connecting, so the count below covers only what the connection itself sent.
    recordHub()->clear();
    connectReceiver();
    const std::vector<std::string> texts = recordHub()->texts();
    // Matches the raw text exactly: one control start addressed with device_id "r1", sent once.
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                  std::string(R"({"address":"control","action":"start","data":{"device_id":"r1"}})")),
        1);
    // The "pages" stack must have switched to the connected page.
    EXPECT_EQ(find<QStackedWidget>("pages")->currentWidget(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->receiverNameLabel()->text(), kReceiverName);
    EXPECT_TRUE(find<QPushButton>("viewButton")->isVisible());
    EXPECT_TRUE(find<QPushButton>("shareItemsButton")->isVisible());
}

TEST_F(MirrorWiring, MirrorTwiceSendsTwoRequestsAndTheWaitEndsOnce)
{
    connectReceiver();
    // Shortens the wait so the test does not run for the window's normal wait.
    window()->setMirrorWaitMs(200);
    recordHub()->clear();
    // Two clicks while the first request is still waiting; each must send its own request.
    clickMirror();
    clickMirror();
    const std::vector<HubText> texts = sent();
    ASSERT_EQ(countOf(texts, "mirro", "request"), 2u);
    for (const HubText& text : texts) {
        if (text.is("mirro", "request")) {
            EXPECT_EQ(text.inner, mirrorRequest());
            EXPECT_EQ(text.to, kReceiver);
        }
    }
    EXPECT_TRUE(page->waitingPanel()->isVisible());
    // After the first wait ends the count must be 1: the second click adds no second ending, and
    // the waiting panel is gone.
    ASSERT_TRUE(waitUntil([this] { return window()->mirrorWaitsOver() > 0; }));
    EXPECT_EQ(window()->mirrorWaitsOver(), 1);
    EXPECT_FALSE(page->waitingPanel()->isVisible());
    // The wait ending sends nothing.
    EXPECT_EQ(sentCount("mirro", "cancelRequest"), 0u);
}

TEST_F(MirrorWiring, AcceptedMainScreenStartsTouchThenOnePushAndTheLateRefusalNeverComes)
{
    connectReceiver();
    // The waiting panel gets a 100 ms timeout, so the 400 ms pass below is long enough for a
    // still-running panel timer to fire.
    page->waitingPanel()->setTimeoutMs(100);
    clickMirror();
    // Cleared after the click so the texts below are only the window's reaction to the answer.
    recordHub()->clear();
    answerMirror(true);

    const std::vector<HubText> texts = sent();
    // indexOf gives -1 when a text is missing, so the first assertion requires touch start and the
    // second requires the push request after it.
    const int touch = indexOf(texts, "touch_host", "start");
    const int push = indexOf(texts, "mediapusher", "request_pusher");
    ASSERT_GE(touch, 0);
    ASSERT_GT(push, touch);
    // The push request is sent with an empty "to", unlike the receiver-bound mirror texts.
    EXPECT_TRUE(texts[push].to.empty());
    // The data must hold this fragment as written; on failure the whole data is printed.
    EXPECT_NE(texts[push].data.find(R"("asource":"playout","vsource":"screen","type":"datachannel","deviceId":"r1")"),
        std::string::npos)
        << texts[push].data;
    EXPECT_TRUE(window()->hasMediaPusher());
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Mirroring);
    EXPECT_TRUE(page->mirroringPanel()->isVisible());
    EXPECT_FALSE(page->waitingPanel()->isVisible());

    // The panel's own timeout would have withdrawn the accepted request.
    letTimePass(400);
    EXPECT_EQ(sentCount("mirro", "cancelRequest"), 0u);

    // A repeated answer, or the receiver asking to be mirrored, starts no second push.
    answerMirror(true);
    // Both counts cover everything since the clear above, so the second answer and the receiver's
    // own request leave exactly one push request.
    receive("mirro", "onRequest", R"({"deviceName":"Board","deviceId":"r1"})");
    EXPECT_EQ(sentCount("mediapusher", "request_pusher"), 1u);
    EXPECT_EQ(sentCount("mirro", "request"), 1u);

    // Cleared again so Stop's output is counted alone: one stop_pusher and one control stop, with
    // the pusher gone and the page back to Idle.
    recordHub()->clear();
    click(page->stopButton());
    EXPECT_EQ(sentCount("mediapusher", "stop_pusher"), 1u);
    EXPECT_EQ(sentCount("control", "stop"), 1u);
    EXPECT_FALSE(window()->hasMediaPusher());
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);

    // An answer after Stop (the receiver's late one) mirrors again.
    answerMirror(true);
    EXPECT_EQ(sentCount("mediapusher", "request_pusher"), 1u);
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Mirroring);
}

TEST_F(MirrorWiring, RefusalShowsTheToastAndStartsNothing)
{
    connectReceiver();
    clickMirror();
    // Cleared after the click so the refusal's reaction is checked alone: it must send nothing at
    // all.
    recordHub()->clear();
    answerMirror(false);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
    EXPECT_FALSE(page->waitingPanel()->isVisible());
    QStringList toasts;
    // Only visible bubbles count; every label of each one is gathered, and each must be at least
    // 166 pixels wide.
    for (MessageBubble* bubble : bubbles()) {
        if (bubble->isVisible()) {
            for (QLabel* label : bubble->findChildren<QLabel*>()) {
                toasts << label->text();
            }
            EXPECT_GE(bubble->minimumWidth(), 166);
        }
    }
    // On failure the shown texts are printed joined by '|'.
    EXPECT_TRUE(toasts.contains("Mirror disable")) << toasts.join('|').toStdString();
}

// Answers, invitations and view answers with no receiver connected change and send nothing.
TEST_F(MirrorWiring, WithoutAReceiverTheReceiverEventsDoNothing)
{
    // No connectReceiver here, so the window has no connected device while these texts arrive.
    recordHub()->clear();
    answerMirror(true);
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"r1","from":"m"})");
    receive("localcast", "onResponse", R"({"result":"OK"})");
    // The view slot is called directly, as its button would call it.
    window()->slot_OnView(true);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
    EXPECT_FALSE(window()->isInvitePanelShown());
}

// Same fixture in extended-screen mode: a fake virtual display backs the facade, and the page is
// switched to extending before any mirroring starts.
class ExtendedScreen : public MirrorWiring
{
protected:
    void SetUp() override
    {
        MirrorWiring::SetUp();
        // Installed before connecting so that every display the window creates goes to this fake,
        // whose exists() the tests read.
        display = std::make_shared<FakeVirtualDisplay>();
        VirtualDisplayFacade::instance()->setBackend(display);
        connectReceiver();
        page->onExtendScreenTriggered();
    }
    void TearDown() override
    {
        // The facade is a single instance, so its backend is reset after the base tear-down to
        // keep later tests off this fake.
        MirrorWiring::TearDown();
        VirtualDisplayFacade::instance()->setBackend(nullptr);
    }
    std::shared_ptr<FakeVirtualDisplay> display;
};

TEST_F(ExtendedScreen, PushIsAskedAfterTheDelayWithTouchesOff)
{
    // 150 ms between the accepted answer and the push request.
    window()->setExtendPushDelayMs(150);
    clickMirror();
    recordHub()->clear();
    answerMirror(true);
    // Right after the answer: touch is stopped, not started, no push has been asked yet, but the
    // display already exists.
    EXPECT_EQ(sentCount("touch_host", "stop"), 1u);
    EXPECT_EQ(sentCount("touch_host", "start"), 0u);
    EXPECT_EQ(sentCount("mediapusher", "request_pusher"), 0u);
    EXPECT_TRUE(display->exists());
    // The push request arrives only once the delay has run out, and then only once.
    ASSERT_TRUE(waitUntil([this] { return window()->hasMediaPusher(); }));
    EXPECT_EQ(sentCount("mediapusher", "request_pusher"), 1u);

    // Resuming the extended screen does not take the receiver's touches.
    click(page->playPauseButton());
    click(page->playPauseButton());
    EXPECT_EQ(sentCount("touch_host", "start"), 0u);

    // Stop must also remove the virtual display.
    click(page->stopButton());
    EXPECT_FALSE(display->exists());
}

TEST_F(ExtendedScreen, StopWithinTheDelayAsksNoPushAndRemovesTheDisplay)
{
    // The delay is 300 ms and the pass below lasts 700 ms, so a push timer left running after Stop
    // would have fired within it.
    window()->setExtendPushDelayMs(300);
    clickMirror();
    answerMirror(true);
    ASSERT_TRUE(display->exists());
    click(page->stopButton());
    // Cleared after Stop so the pass checks only texts that a leftover timer could send.
    recordHub()->clear();
    letTimePass(700);
    EXPECT_EQ(sentCount("mediapusher", "request_pusher"), 0u);
    EXPECT_FALSE(window()->hasMediaPusher());
    EXPECT_FALSE(display->exists());
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
}

// One invitation scenario; the label names the test through CaseLabel.
struct InviteCase
{
    const char* label;
    // Written into the Invitation setting before the invitation arrives; true means no panel is
    // shown.
    bool autoAccept;
    // Empty means the invitation carries no "from" member.
    const char* from;
    // What the user does with the panel: "accept", "refuse", "close", "timeout", "cancel" (the receiver's).
    const char* answer;
    // The expected answer's data; empty: none is sent.
    const char* response;
    // Whether one push request is expected and the page ends in Mirroring.
    bool mirrors;
};

class Invitation : public MirrorWiring, public ::testing::WithParamInterface<InviteCase>
{
};

TEST_P(Invitation, AnswersAsChosen)
{
    const InviteCase& c = GetParam();
    connectReceiver();
    // Set after connecting and before the invitation, so the window reads the current value when
    // it arrives.
    ConfigManager::instance()->setValue(SettingKey::Invitation, c.autoAccept);
    recordHub()->clear();
    // For from "m1" this adds ,"from":"m1", giving {"name":"Board","deviceId":"x9","from":"m1"};
    // an empty from adds nothing.
    const std::string from = c.from[0] != '\0' ? std::string(R"(,"from":")") + c.from + "\"" : std::string();
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9")" + from + "}");

    MirrorInfoWidget* panel = window()->invitePanel();
    if (c.autoAccept) {
        EXPECT_EQ(panel, nullptr);
    } else {
        // With auto-accept off a panel must exist and become visible.
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(waitUntil([panel] { return panel->isVisible(); }));
        EXPECT_TRUE(window()->isInvitePanelShown());
        // A second invitation while the panel is open is ignored.
        receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9"})");
        // The same panel is still the open one after the repeated invitation.
        EXPECT_EQ(window()->invitePanel(), panel);
        const std::string answer = c.answer;
        if (answer == "accept") {
            click(panel->okButton());
        } else if (answer == "refuse") {
            click(panel->cancelButton());
        } else if (answer == "close") {
            click(panel->closeButton());
        } else if (answer == "cancel") {
            receive("mirro", "onCancelRequest", R"({"name":"Board","deviceId":"x9"})");
        }
        // Every handled answer removes the panel, including the receiver's cancel.
        ASSERT_TRUE(waitUntil([this] { return window()->invitePanel() == nullptr; }));
        EXPECT_FALSE(window()->isInvitePanelShown());
    }

    const std::vector<HubText> texts = sent();
    // An empty expected response means no onInviteResponse may be sent.
    if (c.response[0] == '\0') {
        EXPECT_EQ(countOf(texts, "mirro", "onInviteResponse"), 0u);
    } else {
        ASSERT_EQ(countOf(texts, "mirro", "onInviteResponse"), 1u);
        const HubText& response = texts[indexOf(texts, "mirro", "onInviteResponse")];
        // The answer goes to the connected receiver "r1", although the invitation named "x9".
        EXPECT_EQ(response.to, kReceiver);
        std::string expected = c.response;
        // The "OWN" placeholder is replaced by the own device name; every non-empty expected
        // response holds it.
        expected.replace(expected.find("OWN"), 3, ownName);
        EXPECT_EQ(response.data, expected);
    }
    EXPECT_EQ(countOf(texts, "mediapusher", "request_pusher"), c.mirrors ? 1u : 0u);
    EXPECT_EQ(page->mirrorState(), c.mirrors ? ConnectedWidget::Mirroring : ConnectedWidget::Idle);
}

// The expected answers echo "from" only when the invitation had it; accepted and auto-accepted
// cases mirror, refusals and the close button answer false, and the receiver's cancel gets no
// answer.
INSTANTIATE_TEST_SUITE_P(Cases, Invitation,
    ::testing::Values(InviteCase { "AutoWithFrom", true, "m1", "",
                          R"({"deviceId":"r1","result":true,"from":"m1","deviceName":"OWN"})", true },
        InviteCase { "AutoWithoutFrom", true, "", "", R"({"deviceId":"r1","result":true,"deviceName":"OWN"})", true },
        InviteCase { "Accept", false, "m1", "accept",
            R"({"deviceId":"r1","result":true,"from":"m1","deviceName":"OWN"})", true },
        InviteCase { "Refuse", false, "m1", "refuse",
            R"({"deviceId":"r1","result":false,"from":"m1","deviceName":"OWN"})", false },
        InviteCase {
            "CloseButton", false, "", "close", R"({"deviceId":"r1","result":false,"deviceName":"OWN"})", false },
        InviteCase { "ReceiverCancels", false, "m1", "cancel", "", false }),
    CaseLabel());

TEST_F(MirrorWiring, InvitationRefusesOnItsOwnWhenTimeRunsOut)
{
    connectReceiver();
    // Auto-accept off, so a panel opens and waits for the user.
    ConfigManager::instance()->setValue(SettingKey::Invitation, false);
    // A 50 ms panel timeout, so the panel answers on its own quickly.
    window()->setPanelTimeoutMs(50);
    recordHub()->clear();
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9"})");
    // QPointer becomes null when the panel is deleted, which is what the wait below watches.
    QPointer<MirrorInfoWidget> panel = window()->invitePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&panel] { return panel.isNull(); }));
    const std::vector<HubText> texts = sent();
    ASSERT_EQ(countOf(texts, "mirro", "onInviteResponse"), 1u);
    // The timeout answers as a refusal: result false, no "from" since the invitation had none, and
    // the own name.
    EXPECT_EQ(texts[indexOf(texts, "mirro", "onInviteResponse")].data,
        R"({"deviceId":"r1","result":false,"deviceName":")" + ownName + R"("})");
    EXPECT_FALSE(window()->isInvitePanelShown());
}

TEST_F(MirrorWiring, EndOfConnectionStopsOnceAndClosesTheInvitationUnanswered)
{
    connectReceiver();
    clickMirror();
    answerMirror(true);
    // Auto-accept off while mirroring, so the invitation below leaves an open panel.
    ConfigManager::instance()->setValue(SettingKey::Invitation, false);
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9"})");
    QPointer<MirrorInfoWidget> panel = window()->invitePanel();
    ASSERT_NE(panel, nullptr);
    // Set true so the test can see the exit clear it.
    qApp->setProperty("isModerator", true);
    recordHub()->clear();

    // Exit ends push and touch once each, sends no invitation answer, clears the device id and
    // moderator flag, and shows the connect page with the view button hidden.
    click(page->exitButton());
    EXPECT_EQ(sentCount("mediapusher", "stop_pusher"), 1u);
    EXPECT_EQ(sentCount("touch_host", "stop"), 1u);
    EXPECT_EQ(sentCount("mirro", "onInviteResponse"), 0u);
    EXPECT_TRUE(window()->connectedDeviceId().empty());
    EXPECT_FALSE(qApp->property("isModerator").toBool());
    EXPECT_EQ(find<QStackedWidget>("pages")->currentWidget(), find("connectPage"));
    EXPECT_FALSE(find<QPushButton>("viewButton")->isVisible());
    // The open panel is deleted without having answered.
    ASSERT_TRUE(waitUntil([&panel] { return panel.isNull(); }));

    EXPECT_EQ(sentCount("zktclient", "disconnect"), 1u);
    // The hub's report of the disconnect we asked for ends nothing a second time.
    const size_t before = recordHub()->texts().size();
    receive("zktclient", "onDisconnect", R"({"id":")" + connectorId + R"("})");
    // The page's disconnect signal emitted again after the hub's report; neither may send
    // anything.
    emit page->disconnect();
    EXPECT_EQ(recordHub()->texts().size(), before);
    // Unlike the late answer after Stop, an answer after the connection ended sends nothing and
    // leaves the page Idle.
    answerMirror(true);
    EXPECT_EQ(recordHub()->texts().size(), before);
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
}

// Which request is pending when the permission answer arrives, and how many answers each of the
// two signals must then emit.
struct PermissionCase
{
    const char* label;
    MainWindow::PendingPermission pending;
    bool granted;
    int mirrorControlAnswers;
    int shareItemsAnswers;
};

// Lets gtest print a case by its label alone.
void PrintTo(const PermissionCase& c, std::ostream* os)
{
    *os << c.label;
}

class PermissionAnswer : public MirrorWiring, public ::testing::WithParamInterface<PermissionCase>
{
};

TEST_P(PermissionAnswer, GoesToThePendingRequestOnly)
{
    const PermissionCase& c = GetParam();
    connectReceiver();
    // Spies record each emission with its arguments; their counts are checked against the case.
    QSignalSpy mirrorControl(window(), &MainWindow::mirrorControlPermissionAnswered);
    QSignalSpy shareItems(window(), &MainWindow::shareItemsPermissionAnswered);
    window()->setPendingPermission(c.pending);
    // Only a granted share opens the chooser, so only then is a close queued for the next modal.
    if (c.granted && c.shareItemsAnswers > 0) {
        // A granted share opens the file chooser: nobody picks a file here.
        answerNextModal([](QWidget* modal) { modal->close(); });
    }
    receive("control_permissions", "onResponse",
        std::string(R"({"result":")") + (c.granted ? "OK" : "NO") + R"(","mode":1})");
    EXPECT_EQ(mirrorControl.count(), c.mirrorControlAnswers);
    EXPECT_EQ(shareItems.count(), c.shareItemsAnswers);
    // Both spies' recorded emissions together; each first argument must equal the granted result.
    for (const QList<QVariant>& answer : mirrorControl + shareItems) {
        EXPECT_EQ(answer.at(0).toBool(), c.granted);
    }
    // The moderator flag follows the answer even when nothing is pending, as the None cases
    // expect.
    EXPECT_EQ(qApp->property("isModerator").toBool(), c.granted);
    // Any answer resets the pending request to None.
    EXPECT_EQ(window()->pendingPermission(), MainWindow::PendingPermission::None);

    // A second, late answer finds nothing pending.
    receive("control_permissions", "onResponse", R"({"result":"OK","mode":1})");
    EXPECT_EQ(mirrorControl.count() + shareItems.count(), c.mirrorControlAnswers + c.shareItemsAnswers);
}

// A pending None emits neither signal; each named request gets exactly one answer, granted or
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, PermissionAnswer,
    ::testing::Values(PermissionCase { "NoneGranted", MainWindow::PendingPermission::None, true, 0, 0 },
        PermissionCase { "NoneRefused", MainWindow::PendingPermission::None, false, 0, 0 },
        PermissionCase { "MirrorControlGranted", MainWindow::PendingPermission::MirrorControl, true, 1, 0 },
        PermissionCase { "MirrorControlRefused", MainWindow::PendingPermission::MirrorControl, false, 1, 0 },
        PermissionCase { "ShareItemsGranted", MainWindow::PendingPermission::ShareItems, true, 0, 1 },
        PermissionCase { "ShareItemsRefused", MainWindow::PendingPermission::ShareItems, false, 0, 1 }),
    CaseLabel());

// Each wired signal reaches its reaction once.
TEST_F(MirrorWiring, PageSignalsReachTheirReactionsOnce)
{
    connectReceiver();
    QSignalSpy controlRequests(window(), &MainWindow::mirrorControlRequested);
    // The control button reaches the window's mirror-control request once.
    click(page->controlButton());
    EXPECT_EQ(controlRequests.count(), 1);

    clickMirror();
    answerMirror(true);
    // Cleared once mirroring runs, so the counts below include only these clicks.
    recordHub()->clear();
    // The volume button clicked twice; no hub text is checked for it.
    click(page->volumeButton());
    click(page->volumeButton());
    // Pause stops touch once; the resume that follows starts it once.
    click(page->playPauseButton());
    EXPECT_EQ(sentCount("touch_host", "stop"), 1u);
    click(page->playPauseButton());
    EXPECT_EQ(sentCount("touch_host", "start"), 1u);
    click(page->stopButton());
    EXPECT_EQ(sentCount("mediapusher", "stop_pusher"), 1u);

    // The push closing on the hub's side ends the mirroring face as Stop does, once.
    clickMirror();
    answerMirror(true);
    recordHub()->clear();
    // stopService stands in for the push closing on the hub's side; it must leave the page Idle
    // and send one stop_pusher since the clear.
    window()->stopService();
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Idle);
    EXPECT_EQ(sentCount("mediapusher", "stop_pusher"), 1u);
}

// One stream-type scenario: reachesView says whether the stream must show in the main view and in
// the mirror control's view.
struct RouteCase
{
    const char* label;
    const char* vtype; // null: no "vtype" member
    bool reachesView;
};

class StreamRouting : public MirrorWiring, public ::testing::WithParamInterface<RouteCase>
{
protected:
    // Made on first use, as a stream arriving for it would make it.
    YUVOpenGLWidget* view() const { return window()->viewStreamWidget(); }
    // A null vtype leaves the member out, an empty one sends "vtype":""; for "camera" the data is
    // {"sinkId":"s1","vtype":"camera","deviceId":"r1"}.
    void streamCreated(const std::string& sinkId, const char* vtype)
    {
        const std::string type = vtype ? std::string(R"(,"vtype":")") + vtype + "\"" : std::string();
        receive("mediasink", "create", R"({"sinkId":")" + sinkId + "\"" + type + R"(,"deviceId":"r1"})");
    }
    void streamRemoved(const std::string& sinkId)
    {
        receive("mediasink", "remove", R"({"sinkId":")" + sinkId + R"(","deviceId":"r1"})");
    }
    // The registry knows the receiver, as after a real connection: only known receivers' streams are taken.
    void connectKnownReceiver()
    {
        // The device add comes before connecting, so the registry holds "r1" by the time streams
        // arrive.
        receive("device", "add", R"({"deviceId":"r1","type":1,"name":"Board"})");
        connectReceiver();
    }
    // Empty when the view has no sink, else the sink's id.
    std::string shownId() const { return view()->mediaSink() ? view()->mediaSink()->getInfo().getId() : ""; }
};

TEST_P(StreamRouting, ReachesTheViewByType)
{
    const RouteCase& c = GetParam();
    // Called first so the view exists before any stream arrives.
    ASSERT_NE(view(), nullptr);
    FakeMirrorControl control;
    // The fake window lives on the stack; it is unset at the end so the window keeps no pointer to
    // it.
    window()->setMirrorControlWindow(&control, control.view);
    connectKnownReceiver();
    streamCreated("s1", c.vtype);
    // Screen, empty and missing types reach both views; camera and other types reach neither.
    EXPECT_EQ(shownId(), c.reachesView ? "s1" : "");
    EXPECT_EQ(control.view->mediaSink() != nullptr, c.reachesView);
    // Removal clears both views whatever the type was.
    streamRemoved("s1");
    EXPECT_EQ(shownId(), "");
    EXPECT_EQ(control.view->mediaSink(), nullptr);
    window()->setMirrorControlWindow(nullptr, nullptr);
}

// Cases that differ only in the vtype member.
INSTANTIATE_TEST_SUITE_P(Cases, StreamRouting,
    ::testing::Values(RouteCase { "Screen", "screen", true }, RouteCase { "Empty", "", true },
        RouteCase { "Missing", nullptr, true }, RouteCase { "Camera", "camera", false },
        RouteCase { "Other", "whiteboard", false }),
    CaseLabel());

// The removal of an older stream leaves the newer one that the view shows.
TEST_F(StreamRouting, RemovingAnOlderStreamKeepsTheShownOne)
{
    ASSERT_NE(view(), nullptr);
    connectKnownReceiver();
    streamCreated("s1", "screen");
    // The newer stream replaces the older one in the view.
    streamCreated("s2", "screen");
    ASSERT_EQ(shownId(), "s2");
    // Removal goes by sink id, so removing s1 leaves s2 shown.
    streamRemoved("s1");
    EXPECT_EQ(shownId(), "s2");
    streamRemoved("s2");
    EXPECT_EQ(shownId(), "");
}

TEST_F(MirrorWiring, MirrorWhileMirrorControlIsOpenIsRefusedHere)
{
    connectReceiver();
    FakeMirrorControl control;
    // The control window is shown before the click, which is what makes the window refuse here.
    control.show();
    window()->setMirrorControlWindow(&control, control.view);
    recordHub()->clear();
    clickMirror();
    // The refusal is local: no mirror request is sent.
    EXPECT_EQ(sentCount("mirro", "request"), 0u);
    QPointer<MirrorInfoWidget> refusal;
    // The refusal panel is found among top-level widgets because it has no parent.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<MirrorInfoWidget*>(top); panel && panel->isVisible()) {
            refusal = panel;
        }
    }
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->parent(), nullptr);
    // The refusal offers a single "OK" on its cancel button; clicking it deletes the panel, and no
    // waiting panel shows.
    EXPECT_EQ(refusal->cancelButton()->text(), "OK");
    click(refusal->cancelButton());
    EXPECT_TRUE(waitUntil([&refusal] { return refusal.isNull(); }));
    EXPECT_FALSE(page->waitingPanel()->isVisible());
    window()->setMirrorControlWindow(nullptr, nullptr);
}

TEST_F(MirrorWiring, AcceptedInvitationClosesTheMirrorControlWindow)
{
    connectReceiver();
    FakeMirrorControl control;
    control.show();
    window()->setMirrorControlWindow(&control, control.view);
    // Auto-accept on, so the invitation is accepted without a panel.
    ConfigManager::instance()->setValue(SettingKey::Invitation, true);
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9"})");
    // Accepting calls the control window's close slot once, and mirroring starts.
    EXPECT_EQ(control.closes, 1);
    EXPECT_EQ(page->mirrorState(), ConnectedWidget::Mirroring);
    window()->setMirrorControlWindow(nullptr, nullptr);
}

TEST_F(MirrorWiring, LosingTheModeratorShutsTheReceiversImagePlayerOnce)
{
    connectReceiver();
    // Status 2 gives the moderator flag and sends no image player shutdown.
    receive("control_permissions", "onStatusChanged", R"({"status":2})");
    EXPECT_TRUE(qApp->property("isModerator").toBool());
    EXPECT_EQ(sentCount("imageplayer", "shutdown"), 0u);

    recordHub()->clear();
    // Status 1 takes the flag away and sends one shutdown addressed {"to":"r1"}.
    receive("control_permissions", "onStatusChanged", R"({"status":1})");
    EXPECT_FALSE(qApp->property("isModerator").toBool());
    const std::vector<HubText> texts = sent();
    ASSERT_EQ(countOf(texts, "imageplayer", "shutdown"), 1u);
    EXPECT_EQ(texts[indexOf(texts, "imageplayer", "shutdown")].data, R"({"to":"r1"})");
}

// The receiver compares images on its screen: this computer follows on the mirror control window, which holds
// the image browser until the compare ends.
class ImageCompare : public MirrorWiring
{
protected:
    // Finds the browser by object name, connects, and opens the browser with an empty image list,
    // so each test starts with it visible.
    void SetUp() override
    {
        MirrorWiring::SetUp();
        browser = window()->findChild<imageBrowsingWindow*>("imageBrowsingWindow");
        ASSERT_NE(browser, nullptr);
        connectReceiver();
        // Stops the set-up when the connect helper failed, since its ASSERT only returned from the
        // helper.
        if (HasFatalFailure()) {
            return;
        }
        // An empty set opens the browser without any download.
        receive("imageplayer", "onGetImageList", R"({"deviceId":"r1","list":"","host":"127.0.0.9"})");
        ASSERT_TRUE(waitUntil([this] { return browser->isVisible(); }));
    }

    // Null until the window has created the mirror control window.
    MirrorControlWindow* control() const { return window()->mirrorControlWindow(); }

    void startCompare()
    {
        // Starts a compare of two images and waits until the control window exists and is shown.
        receive("imageplayer", "onStartCompare", R"({"deviceId":"r1","list":["1","2"]})");
        ASSERT_TRUE(waitUntil([this] { return control() != nullptr && control()->isVisible(); }));
    }

    imageBrowsingWindow* browser = nullptr;
};

TEST_F(ImageCompare, StartOpensMirrorControlInCompareMode)
{
    // Cleared first so the counts cover only the compare start.
    recordHub()->clear();
    startCompare();
    EXPECT_TRUE(control()->isCompareImage());
    // Compare mode hides the browser and sends one invite_pusher and one control start, but no
    // endCompare.
    EXPECT_TRUE(waitUntil([this] { return !browser->isVisible(); }));
    EXPECT_EQ(sentCount("mediapusher", "invite_pusher"), 1u);
    EXPECT_EQ(sentCount("control", "start"), 1u);
    EXPECT_EQ(sentCount("imageplayer", "endCompare"), 0u);
}

// How the compare ends, and how many endCompare texts that must send.
struct CompareEndCase
{
    const char* label;
    bool userCloses; // the mirror control window's close button, else the receiver's end
    // 1 when the user closes; 0 when the receiver ended it.
    size_t endCompareSent;
};

void PrintTo(const CompareEndCase& c, std::ostream* os)
{
    *os << c.label;
}

class CompareEnd : public ImageCompare, public ::testing::WithParamInterface<CompareEndCase>
{
};

TEST_P(CompareEnd, GivesTheBrowserBackAndReleasesTheReceiver)
{
    const CompareEndCase& c = GetParam();
    startCompare();
    // Cleared after the start so only the ending's texts count.
    recordHub()->clear();
    if (c.userCloses) {
        click(control()->titleBar()->findChild<QPushButton*>("closeButton"));
    } else {
        receive("imageplayer", "onEndCompare", R"({"deviceId":"r1"})");
    }
    // Either ending shows the browser again, hides the control window, leaves compare mode and
    // sends one control stop.
    EXPECT_TRUE(waitUntil([this] { return browser->isVisible() && !control()->isVisible(); }));
    EXPECT_FALSE(control()->isCompareImage());
    EXPECT_EQ(sentCount("control", "stop"), 1u);
    EXPECT_EQ(sentCount("imageplayer", "endCompare"), c.endCompareSent);

    // The next compare finds the same window again.
    MirrorControlWindow* first = control();
    startCompare();
    EXPECT_EQ(control(), first);
    EXPECT_TRUE(control()->isCompareImage());
}

// Only the user's close sends endCompare to the receiver.
INSTANTIATE_TEST_SUITE_P(Cases, CompareEnd,
    ::testing::Values(CompareEndCase { "ByTheReceiver", false, 0 }, CompareEndCase { "ByTheUser", true, 1 }),
    CaseLabel());

// The receiver closes its share during the comparison: the user's close of the mirror control window then
// brings back no empty browser.
TEST_F(ImageCompare, ClosingTheControlWindowAfterTheShareClosedShowsNoBrowser)
{
    startCompare();
    // The receiver closes its share while the compare runs.
    receive("imageplayer", "onShutDown", R"({"deviceId":"r1"})");
    click(control()->titleBar()->findChild<QPushButton*>("closeButton"));
    EXPECT_TRUE(waitUntil([this] { return !control()->isVisible(); }));
    // Runs pending events so a queued reshow of the browser would already have happened before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(browser->isVisible());
}

struct ShareAtEndCase
{
    const char* label;
    bool comparing;
};

void PrintTo(const ShareAtEndCase& c, std::ostream* os)
{
    *os << c.label;
}

class ShareAtConnectionEnd : public ImageCompare, public ::testing::WithParamInterface<ShareAtEndCase>
{
};

TEST_P(ShareAtConnectionEnd, ClosesTheBrowser)
{
    // Exits either with only the browser open or during a compare.
    const ShareAtEndCase& c = GetParam();
    if (c.comparing) {
        startCompare();
    }
    click(page->exitButton());
    EXPECT_TRUE(window()->connectedDeviceId().empty());
    // Ending the connection hides the browser, leaves no visible control window and empties the
    // browser's images.
    EXPECT_TRUE(waitUntil([this] { return !browser->isVisible(); }));
    EXPECT_TRUE(control() == nullptr || !control()->isVisible());
    EXPECT_TRUE(browser->images().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareAtConnectionEnd,
    ::testing::Values(ShareAtEndCase { "BrowserOpen", false }, ShareAtEndCase { "Comparing", true }), CaseLabel());

TEST_F(MirrorWiring, ReceiverNameIsPlainText)
{
    // A name with markup, to check that the label shows it literally.
    connectReceiver("<b>Board</b>");
    EXPECT_EQ(page->receiverNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->receiverNameLabel()->text(), "<b>Board</b>");
}

TEST_F(MirrorWiring, ScreenshotIsSavedAndNoticedWithoutAMirrorControlWindow)
{
    // Writes a desktop entry into the config home so the saved screenshot lands in a test folder
    // next to it.
    QFile dirs(configHome() + "/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    const QString desktop = QDir(configHome()).absoluteFilePath("../desktop");
    dirs.write(QString("XDG_DESKTOP_DIR=\"%1\"\n").arg(QDir::cleanPath(desktop)).toUtf8());
    dirs.close();

    // An 8x6 red image encoded as PNG in memory and served by a local HTTP server at /shot.png.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    LoopbackHttpServer::Route route;
    route.contentType = "image/png";
    route.body = png;
    server.setRoute("/shot.png", route);

    connectReceiver();
    // The receiver's own address: only its server may hand the program a file.
    DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost("127.0.0.1");
    // The receiver sends the file's URL on the loopback server together with the original name
    // shot.png.
    receive("file", "onSendFile",
        R"({"file":")" + server.url("/shot.png").toString().toStdString() + R"(","ofile":"shot.png","deviceId":"r1"})");
    MessageBubble* notice = nullptr;
    // Waits for a visible bubble whose label says the file was saved.
    ASSERT_TRUE(waitUntil([&] {
        for (MessageBubble* bubble : bubbles()) {
            for (QLabel* label : bubble->findChildren<QLabel*>()) {
                if (bubble->isVisible() && label->text().contains("successfully saved")) {
                    notice = bubble;
                }
            }
        }
        return notice != nullptr;
    }));
    // With no mirror control window, the notice is placed on the main window.
    EXPECT_EQ(notice->parentWidget(), window());
    // Files and subfolders of the desktop both count, so the screenshot may be saved either way.
    const QStringList saved = QDir(QDir::cleanPath(desktop)).entryList(QDir::Files, QDir::Name)
        + QDir(QDir::cleanPath(desktop)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_FALSE(saved.isEmpty());
}

TEST_F(MirrorWiring, AnOpenInvitationDoesNotKeepTheProgramAlive)
{
    connectReceiver();
    // Auto-accept off so the invitation opens a panel.
    ConfigManager::instance()->setValue(SettingKey::Invitation, false);
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9"})");
    QPointer<MirrorInfoWidget> panel = window()->invitePanel();
    ASSERT_NE(panel, nullptr);
    // The panel has no parent, so it is a separate top-level window.
    EXPECT_EQ(panel->parent(), nullptr);
    // Closing and shutting down must return 0 and delete the open panel.
    EXPECT_EQ(closeAndShutDown(), 0);
    EXPECT_TRUE(panel.isNull());
}

} // namespace

namespace {

// With the Chinese translation loaded, the window's mirroring texts show in Chinese.
TEST_F(MirrorWiring, TextsShowTranslated)
{
    // install() returns an empty string on success, so a failure shows its error text.
    SourceChinese chinese;
    ASSERT_EQ(chinese.install(), QString());

    connectReceiver();
    clickMirror();
    // A refused mirror request, so the refusal toast appears in the translated language.
    answerMirror(false);
    QStringList shown;
    for (MessageBubble* bubble : bubbles()) {
        for (QLabel* label : bubble->findChildren<QLabel*>()) {
            shown << label->text();
        }
    }
    EXPECT_TRUE(shown.contains("对方拒绝投屏")) << shown.join('|').toStdString();

    ConfigManager::instance()->setValue(SettingKey::Invitation, false);
    // An invitation with auto-accept off, so the panel's title, text and buttons can be checked in
    // translation.
    receive("mirro", "onInviteRequest", R"({"name":"Board","deviceId":"x9"})");
    MirrorInfoWidget* panel = window()->invitePanel();
    ASSERT_NE(panel, nullptr);
    QStringList texts;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains("邀请共享屏幕")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("<span>主持人邀请您共享<br>您的屏幕。</span>")) << texts.join('|').toStdString();
    EXPECT_EQ(panel->cancelButton()->text(), "拒绝");
    EXPECT_EQ(panel->okButton()->text(), "接受");

    // The failure box is a separate top-level window, so visible labels of every top-level widget
    // are gathered.
    window()->showConnectedFailed();
    QStringList boxTexts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QLabel* label : top->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                boxTexts << label->text();
            }
        }
    }
    EXPECT_TRUE(boxTexts.contains("连接失败")) << boxTexts.join('|').toStdString();
}

} // namespace

#include "mirror_wiring_test.moc"
