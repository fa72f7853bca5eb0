// The connect page in the real main window against the simulated receivers, on loopback: discovery, a click,
// a typed address, both kinds of code, the session code, failures, late answers after Cancel and the wait.
#include "platform/hub/sim/SimScript.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/SearchLineEdit.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "support/CaseLabel.h"
#include "support/Envelope.h"
#include "support/HubTraffic.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

namespace {

// Ports of the two simulated receivers. The board at 9000 connects directly; the box at 9001 asks
// for a session code first.
constexpr int kBoard = 9000;
constexpr int kBox = 9001;

// Stands in for the page's connect timeout in several tests. Letting three times this pass, 900
// ms, proves that a wait which kept running would already have ended.
constexpr int kShortWaitMs = 300;

class ConnectEndToEnd : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.hub = Hub::Sim;
        return o;
    }

public:
    // Open to the tables' steps.
    using ShellFixture::click;
    using ShellFixture::simHub;
    using ShellFixture::waitUntil;
    using ShellFixture::window;

    ConnectDeviceWidget* page() const { return window()->connectDeviceWidget(); }

    // Clears the field first so text from an earlier step doesn't prefix the new entry. Return
    // starts the attempt.
    void typeAndConnect(const QString& text)
    {
        SearchLineEdit* field = page()->entryField();
        field->clear();
        type(field, text);
        key(field, Qt::Key_Return);
    }

    // The "Connect failed" box, if shown.
    static QWidget* failureBox()
    {
        // Only visible message boxes count, so a hidden box still alive from an earlier step is
        // not taken for a new failure.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CustomMessageBox*>(top);
            if (!box || !box->isVisible()) {
                continue;
            }
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text() == "Connect failed") {
                    return box;
                }
            }
        }
        return nullptr;
    }

    QPushButton* cancelOfWaitBox() const
    {
        // Returns null both when there is no wait box and when it has no Cancel button, so callers
        // can poll it until the box appears.
        CustomMessageBox* box = page()->waitBox();
        if (!box) {
            return nullptr;
        }
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == "Cancel") {
                return button;
            }
        }
        return nullptr;
    }

    // Counts connect requests the simulated hub received on the "zktclient" address; after a
    // cancel this must stay 0.
    size_t connectsReceived() const { return simHub()->receivedCount("zktclient", "connect"); }

    static QPushButton* buttonOf(QWidget* dialog, const QString& text)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    // The box's row clicked, as a user clicks it, until the box asks for its session code.
    void clickBoxUntilAskedForCode()
    {
        CustomListItem* row = ShellConnect::rowOf(window(), *simHub(), kBox);
        ASSERT_TRUE(row);
        // The ASSERTs in this void helper only leave the helper. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        click(row->connectButton());
        ASSERT_TRUE(waitUntil([&] { return page()->sessionDialog() && page()->sessionDialog()->isVisible(); }));
    }
};

TEST_F(ConnectEndToEnd, DiscoveryListsTheSimulatedReceivers)
{
    CustomListItem* board = ShellConnect::rowOf(window(), *simHub(), kBoard);
    CustomListItem* box = ShellConnect::rowOf(window(), *simHub(), kBox);
    ASSERT_TRUE(board && box);
    EXPECT_EQ(board->getDevice().name, "Sim Board");
    EXPECT_EQ(box->getDevice().name, "Sim Box");
}

TEST_F(ConnectEndToEnd, ClickOnARowConnectsAndRemembersTheReceiver)
{
    // The name contains "&", the same character that separates fields in the connect data. The
    // receiver must still get it whole.
    window()->slotChangeDeviceName("Room 1&2");
    ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kBoard));
    EXPECT_EQ(simHub()->receiver(kBoard).senderName, "Room 1&2");
    EXPECT_FALSE(page()->waitBox()->isVisible());
    ASSERT_FALSE(page()->myRows().isEmpty());
    EXPECT_EQ(page()->myRows()[0]->getDevice().name, "Sim Board");
    // The connected receiver must also be the first entry the configuration stores, with its port.
    const QList<SearchedDevice> saved = ConfigManager::instance()->loadDevices();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved[0].name, "Sim Board");
    EXPECT_EQ(saved[0].port, kBoard);
    EXPECT_EQ(failureBox(), nullptr);
}

struct TypedCase
{
    std::string label;
    QString text; // "@sim": the simulated receivers' address
    bool clientCode;
};

void PrintTo(const TypedCase& c, std::ostream* out)
{
    *out << c.label;
}

class TypedConnect : public ConnectEndToEnd, public testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedConnect, ReachesSimBoard)
{
    const TypedCase& c = GetParam();
    // "@sim" is swapped for the simulated hub's address, which is only known at run time.
    const QString text = c.text == "@sim" ? QString::fromStdString(simHub()->address()) : c.text;
    typeAndConnect(text);
    ASSERT_TRUE(waitUntil([&] { return simHub()->receiver(kBoard).connected && !page()->connectTimer()->isActive(); }));
    bool clientCode = false;
    // If several connects were received, the flag reflects the last one.
    for (const SimHub::Received& r : simHub()->received()) {
        if (r.address == "zktclient" && r.action == "connect") {
            // A code entry sends its connect data with "&connectType=ClientSSID" appended; a plain
            // address does not.
            clientCode = r.data.find("&connectType=ClientSSID") != std::string::npos;
        }
    }
    EXPECT_EQ(clientCode, c.clientCode);
    // `value(0)` yields null on an empty list, so a missing row fails the comparison instead of
    // crashing.
    EXPECT_EQ(page()->myRows().value(0) ? page()->myRows()[0]->getDevice().name : "", "Sim Board");
    EXPECT_EQ(failureBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sim, TypedConnect,
    testing::Values(TypedCase { "Address", "@sim", false }, TypedCase { "UpperCaseCode", "SIMBOARD", true },
        TypedCase { "JoinCode", "700700", true }),
    CaseLabel());

TEST_F(ConnectEndToEnd, SessionCodeConnectsSimBox)
{
    ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kBox, "1234"));
    EXPECT_TRUE(simHub()->receiver(kBox).connected);
}

TEST_F(ConnectEndToEnd, WrongSessionCodeIsAskedAgainWhileTheWaitPauses)
{
    page()->setConnectTimeoutMs(kShortWaitMs);
    QSignalSpy failures(page(), &ConnectDeviceWidget::emitDeviceConnectFailed);
    ASSERT_NO_FATAL_FAILURE(clickBoxUntilAskedForCode());
    // A QPointer turns null when the dialog is deleted, which the later checks rely on.
    QPointer<inputDialog> first = page()->sessionDialog();
    type(first->findChild<QLineEdit*>("lineEdit"), "0000");
    click(buttonOf(first, "OK"));
    // A second dialog, distinct from the first, shows the wrong code was rejected and asked for
    // again.
    ASSERT_TRUE(waitUntil([&] {
        return page()->sessionDialog() && page()->sessionDialog() != first.data()
            && page()->sessionDialog()->isVisible();
    })) << "asked again";
    QPointer<inputDialog> second = page()->sessionDialog();
    // 900 ms is three times the shortened wait. No failure afterwards means the wait stays paused
    // while the dialog is open.
    letTimePass(3 * kShortWaitMs);
    EXPECT_EQ(failures.count(), 0);
    ASSERT_TRUE(second && second->isVisible()) << "the wait ended the attempt while the user typed";

    click(buttonOf(second, "Cancel"));
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); })) << "the dialog closes with its attempt";
    EXPECT_FALSE(simHub()->receiver(kBox).connected);
    EXPECT_EQ(failures.count(), 0);
}

// The connect wait is for the receiver: once the attempt is over its end reports nothing.
struct WaitCase
{
    std::string label;
    std::function<void(ConnectEndToEnd&)> act;
    int failures;
};

void PrintTo(const WaitCase& c, std::ostream* out)
{
    *out << c.label;
}

class ConnectWait : public ConnectEndToEnd, public testing::WithParamInterface<WaitCase>
{
};

TEST_P(ConnectWait, ReportsNoFailureForAnAttemptThatIsOver)
{
    const WaitCase& c = GetParam();
    page()->setConnectTimeoutMs(kShortWaitMs);
    QSignalSpy failures(page(), &ConnectDeviceWidget::emitDeviceConnectFailed);
    c.act(*this);
    // Lets the shortened wait expire three times over, so a timer left running would have reported
    // by now.
    letTimePass(3 * kShortWaitMs);
    EXPECT_EQ(failures.count(), c.failures);
    EXPECT_FALSE(page()->connectTimer()->isActive());
}

// A cancelled attempt reports nothing. A failed one reports exactly its own failure, and the wait
// adds none later.
INSTANTIATE_TEST_SUITE_P(Sim, ConnectWait,
    testing::Values(WaitCase { "Cancelled",
                        [](ConnectEndToEnd& t) {
                            t.typeAndConnect("NOSUCH");
                            ASSERT_TRUE(
                                t.waitUntil([&] { return t.cancelOfWaitBox() && t.cancelOfWaitBox()->isVisible(); }));
                            t.click(t.cancelOfWaitBox());
                        },
                        0 },
        WaitCase { "Failed",
            [](ConnectEndToEnd& t) {
                // A free address on the simulated network: nothing answers there, so the attempt
                // fails.
                t.typeAndConnect("127.0.0.77");
                ASSERT_TRUE(t.waitUntil([] { return ConnectEndToEnd::failureBox() != nullptr; }));
            },
            1 }),
    CaseLabel());

// A coarse timer may give up on the receiver up to a second early.
TEST_F(ConnectEndToEnd, TheWaitRunsOnAPreciseTimer)
{
    typeAndConnect("NOSUCH");
    ASSERT_TRUE(waitUntil([&] { return page()->waitBox() && page()->waitBox()->isVisible(); }));
    EXPECT_TRUE(page()->connectTimer()->isActive());
    // Here the page's default timeout is in force, since this test does not shorten it.
    EXPECT_EQ(page()->connectTimer()->interval(), ConnectDeviceWidget::kConnectTimeoutMs);
    EXPECT_EQ(page()->connectTimer()->timerType(), Qt::PreciseTimer);
}

TEST_F(ConnectEndToEnd, SessionCodeTypedAfterTheWaitWouldHaveEndedStillConnects)
{
    page()->setConnectTimeoutMs(kShortWaitMs);
    QSignalSpy failures(page(), &ConnectDeviceWidget::emitDeviceConnectFailed);
    ASSERT_NO_FATAL_FAILURE(clickBoxUntilAskedForCode());
    // The box is waiting on the user's code, so the wait must not expire even after three times
    // its length.
    letTimePass(3 * kShortWaitMs);
    EXPECT_EQ(failures.count(), 0) << "the wait ran on while the user typed";
    ASSERT_TRUE(page()->sessionDialog() && page()->sessionDialog()->isVisible());
    type(page()->sessionDialog()->findChild<QLineEdit*>("lineEdit"), "1234");
    click(buttonOf(page()->sessionDialog(), "OK"));
    ASSERT_TRUE(
        waitUntil([&] { return simHub()->receiver(kBox).connected && window()->connectedWidget()->isVisible(); }));
    EXPECT_EQ(failures.count(), 0);
    EXPECT_EQ(failureBox(), nullptr);
}

struct FailureCase
{
    std::string label;
    QString text;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.label;
}

class TypedFailure : public ConnectEndToEnd, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(TypedFailure, ShowsConnectFailedOnce)
{
    QSignalSpy failures(page(), &ConnectDeviceWidget::emitDeviceConnectFailed);
    typeAndConnect(GetParam().text);
    ASSERT_TRUE(waitUntil([&] { return failureBox() != nullptr; }));
    // Settling the hub and flushing posted events lets any late second failure arrive before the
    // count is checked.
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failures.count(), 1);
    EXPECT_FALSE(page()->waitBox() && page()->waitBox()->isVisible());
    EXPECT_FALSE(simHub()->receiver(kBoard).connected);
}

INSTANTIATE_TEST_SUITE_P(Sim, TypedFailure,
    testing::Values(FailureCase { "UnknownJoinCode", "123123" }, FailureCase { "OtherNetwork", "10.0.0.5" },
        FailureCase { "FreeAddressOnTheSimNetwork", "127.0.0.77" }),
    CaseLabel());

TEST_F(ConnectEndToEnd, LateDecodeAfterCancelConnectsNothing)
{
    typeAndConnect("NOSUCH");
    ASSERT_TRUE(waitUntil([&] { return cancelOfWaitBox() && cancelOfWaitBox()->isVisible(); }));
    // Waiting for the decode request places the cancel after the request was sent but before any
    // reply came.
    ASSERT_TRUE(waitUntil([&] { return simHub()->receivedCount("ssid_gen", "decode") == 1; }));
    click(cancelOfWaitBox());
    // The board now answers the cancelled decode; the page must ignore it and send no connect.
    ASSERT_TRUE(simHub()->initiate(kBoard, "ssid_gen.onDecode"));
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(connectsReceived(), 0u);
    EXPECT_FALSE(simHub()->receiver(kBoard).connected);
    EXPECT_EQ(failureBox(), nullptr);
}

TEST_F(ConnectEndToEnd, HeldJoinReplyAfterCancelConnectsNothing)
{
    // Join-code replies are held back so the cancel can happen before the reply arrives.
    simHub()->joinCodes().setHolding(true);
    typeAndConnect("700700");
    ASSERT_TRUE(waitUntil([&] { return simHub()->joinCodes().heldCount() == 1; }));
    click(cancelOfWaitBox());
    // Exactly one held reply, the one for "700700", is released after the cancel.
    EXPECT_EQ(simHub()->joinCodes().releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([&] { return simHub()->joinCodes().heldCount() == 0; }));
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(connectsReceived(), 0u);
    EXPECT_EQ(failureBox(), nullptr);
}

// On the recording hub, where the receiver says nothing unless told: the session code sent starts a new wait,
// which ends in a failure when the receiver never answers the code.
class RecordedConnect : public ShellFixture
{
protected:
    void inject(const std::string& address, const std::string& action, const std::string& data)
    {
        // The ASSERT only leaves this helper. A failed delivery is still reported, but the test
        // carries on.
        recordHub()->injectText(Envelope(address)(action, data));
        ASSERT_TRUE(recordHub()->waitDelivered());
    }
};

TEST_F(RecordedConnect, SendingTheSessionCodeStartsAFreshWait)
{
    ConnectDeviceWidget* page = window()->connectDeviceWidget();
    page->setConnectTimeoutMs(kShortWaitMs);
    // On the fake interface's network, so the page takes it.
    page->updataDevice(SearchedDevice("Sim Box", "_zkclient._tcp", "127.0.0.9", kBox, "SN2"));
    ASSERT_EQ(page->availableRows().size(), 1);
    QSignalSpy failures(page, &ConnectDeviceWidget::emitDeviceConnectFailed);
    click(page->availableRows().front()->connectButton());
    // The injected createSuccess must carry the page's own connector id, or the page would not
    // match it to this attempt.
    const std::string id = page->connectorId();
    inject("zktclient", "createSuccess", R"({"id":")" + id + R"(","deviceId":"box1"})");
    inject("device", "onNeedCheckSSID", R"({"deviceId":"box1","name":"Sim Box"})");
    ASSERT_TRUE(waitUntil([&] { return page->sessionDialog() && page->sessionDialog()->isVisible(); }));
    letTimePass(3 * kShortWaitMs);
    EXPECT_EQ(failures.count(), 0) << "the wait ran on while the user typed";

    // Clearing here leaves only the texts sent after OK for the counts below.
    recordHub()->clear();
    inputDialog* dialog = page->sessionDialog();
    type(dialog->findChild<QLineEdit*>("lineEdit"), "1234");
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "OK") {
            click(button);
            break;
        }
    }
    // The recording hub never answers the code, so one failure after OK proves a new wait began
    // when the code was sent.
    ASSERT_TRUE(waitUntil([&] { return failures.count() == 1; })) << "no new wait after the code";
    const std::vector<HubText> sent = HubText::parseAll(recordHub()->texts());
    EXPECT_EQ(countOf(sent, "device", "checkSSID"), 1u);
    EXPECT_EQ(countOf(sent, "zktclient", "disconnect"), 1u) << "the half-open link is closed";
    EXPECT_NE(ConnectEndToEnd::failureBox(), nullptr);
}

} // namespace
