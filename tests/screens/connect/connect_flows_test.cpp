// How the connect page opens a connection: what typed text sends, the URL, completion, the session-ID demand,
// and that nothing late acts once an attempt has ended by Cancel, timeout or failure.
#include "screens/connect/ConnectPageTest.h"
#include "support/CaseLabel.h"

#include <QLabel>

namespace connectpage {
namespace {

// Registering at namespace scope adds the config-home environment for this binary before the tests
// run; the pointer is kept only so the call is made.
testing::Environment* const kConfigHome = testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

const std::string kUrl20 = "ws://192.168.1.20:9000/?name=MyPC&type=3&platformType=Win";

// An empty connectUrl means no connect; decode expects a decode request, lookup expects a held
// join-service request, failed expects "failed()" in `heard`, and errorShown expects the error
// label and a red border.
struct InputCase
{
    std::string label;
    QString text;
    std::string connectUrl; // empty: no connect
    bool decode = false;
    bool lookup = false;
    bool failed = false;
    bool errorShown = false;
};

void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.label;
}

class TypedInput : public ConnectPageTest, public testing::WithParamInterface<InputCase>
{
};

TEST_P(TypedInput, SendsWhatTheTextAsksFor)
{
    const InputCase& c = GetParam();
    // Set before typing so a typed 123456 meets a known route; the lookup case then waits for the
    // service to hold that one request.
    joinService.setRoute(QString(JoinCodeLookup::kPath) + "123456",
        LoopbackHttpServer::Route { 200, "application/json", "{}", false, false, true });
    // SentTexts::during returns the texts the page sent while the lambda ran, in order.
    const std::vector<std::string> sent = SentTexts::during([&] { type(c.text); });

    std::vector<std::string> expected;
    if (!c.connectUrl.empty()) {
        expected.push_back(connectText(c.connectUrl, 9000));
    }
    if (c.decode) {
        // The decode request carries the page's own address from the fake interface and the typed
        // text as the ssid.
        expected.push_back(R"({"address":"ssid_gen","action":"decode","data":{"ip_local":"192.168.1.7","ssid":")"
            + c.text.toStdString() + "\"}}");
    }
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(heard, c.failed ? std::vector<std::string> { "failed()" } : std::vector<std::string> {});
    // Anything sent or looked up means the page is waiting, with the box shown and the timer
    // running: "ABCD" gives true, "abcd" gives false.
    const bool waiting = !c.connectUrl.empty() || c.decode || c.lookup;
    EXPECT_EQ(boxShown(), waiting);
    EXPECT_EQ(page->connectTimer()->isActive(), waiting);
    EXPECT_EQ(page->errorLabel()->isVisible(), c.errorShown);
    if (c.errorShown) {
        EXPECT_TRUE(page->entryField()->styleSheet().contains("border: 1px solid red"));
    }
    if (c.lookup) {
        EXPECT_TRUE(waitUntil([&] { return joinService.heldCount() == 1; }));
    }
}

// Across these cases, only a well-formed dotted address on 192.168.1.x connects, six digits go to
// the join service, and four upper-case letters go to decode; everything else shows the error or
// reports a failure.
INSTANTIATE_TEST_SUITE_P(ConnectPage, TypedInput,
    testing::Values(InputCase { "Empty", "", "", false, false, false, true },
        InputCase { "AddressOnThisNetwork", "192.168.1.20", kUrl20 },
        InputCase { "AddressOnAnotherNetwork", "10.0.0.5", "", false, false, true },
        InputCase { "PartAbove255", "192.168.1.256", "", false, false, true },
        InputCase { "LeadingZero", "01.2.3.4", "", false, false, true },
        InputCase { "EmptyPart", "1..2.3", "", false, false, true },
        InputCase { "LeadingBlank", " 192.168.1.20", "", false, false, true },
        InputCase { "JoinCode", "123456", "", false, true }, InputCase { "UpperCaseCode", "ABCD", "", true },
        InputCase { "LowerCase", "abcd", "", false, false, true },
        InputCase { "LettersAndDigits", "AB12", "", false, false, true },
        InputCase { "FullWidthDigits", QString::fromUtf8("１２３"), "", false, false, true },
        InputCase { "Blanks", "   ", "", false, false, true }),
    CaseLabel());

// The error from an empty field outlasts losing and regaining focus and clears on the first key
// typed.
TEST_F(ConnectPageTest, EmptyFieldErrorStaysUntilTheUserTypes)
{
    type("");
    ASSERT_TRUE(page->errorLabel()->isVisible());
    // Focus moves away first so the mouse click hands it back to the field.
    page->connectButton()->setFocus();
    QTest::mouseClick(page->entryField(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->entryField()->hasFocus(); }));
    EXPECT_TRUE(page->errorLabel()->isVisible());
    EXPECT_TRUE(page->entryField()->styleSheet().contains("border: 1px solid red"));
    QTest::keyClick(page->entryField(), '1');
    EXPECT_FALSE(page->errorLabel()->isVisible());
    EXPECT_FALSE(page->entryField()->styleSheet().contains("border: 1px solid red"));
}

struct UrlCase
{
    std::string label;
    std::string ownName;
    std::string url;
};

void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << c.label;
}

class RowUrl : public ConnectPageTest, public testing::WithParamInterface<UrlCase>
{
};

// The row's port goes into the URL and the call; the own name is percent-encoded as UTF-8.
TEST_P(RowUrl, CarriesTheRowsPortAndTheEncodedName)
{
    page->setMyDeviceName(GetParam().ownName);
    // The row's port 7000 differs from the default 9000, so the URL and the call show the row's
    // port is the one used.
    page->updataDevice(SearchedDevice("Board", "_cast._tcp", "192.168.1.30", 7000, "SN7"));
    ASSERT_EQ(page->availableRows().size(), 1);
    const auto sent
        = SentTexts::during([&] { QTest::mouseClick(page->availableRows()[0]->connectButton(), Qt::LeftButton); });
    EXPECT_EQ(sent, std::vector<std::string> { connectText(GetParam().url, 7000) });
    EXPECT_TRUE(boxShown());
}

// A blank becomes %20 and an ampersand %26; each of the three Chinese characters is three UTF-8
// bytes, hence nine %XX groups.
INSTANTIATE_TEST_SUITE_P(ConnectPage, RowUrl,
    testing::Values(UrlCase { "Blank", "Room 1", "ws://192.168.1.30:7000/?name=Room%201&type=3&platformType=Win" },
        UrlCase { "Ampersand", "a&b", "ws://192.168.1.30:7000/?name=a%26b&type=3&platformType=Win" },
        UrlCase {
            "Chinese", "会议室", "ws://192.168.1.30:7000/?name=%E4%BC%9A%E8%AE%AE%E5%AE%A4&type=3&platformType=Win" }),
    CaseLabel());

TEST_F(ConnectPageTest, DiscoveryRowWithAMalformedAddressFails)
{
    // A '/' and a '?' in the address would change the URL's shape; nothing is sent and a failure
    // with an empty id is reported instead.
    page->updataDevice(SearchedDevice("Board", "_cast._tcp", "192.168.1.5/x?y", 9000, "SN7"));
    ASSERT_EQ(page->availableRows().size(), 1);
    const auto sent
        = SentTexts::during([&] { QTest::mouseClick(page->availableRows()[0]->connectButton(), Qt::LeftButton); });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(heard, std::vector<std::string> { "failed()" });
}

// The flow is typed address, createSuccess, onConnected (which sends a description request), then
// the description, which completes the attempt.
TEST_F(ConnectPageTest, CompletionSavesTheTypedAddressOnce)
{
    type("192.168.1.20");
    ASSERT_TRUE(boxShown());
    hubSays(created("dev-1"));
    EXPECT_EQ(SentTexts::during([&] { hubSays(connectorEvent("onConnected")); }),
        std::vector<std::string> { describeText("dev-1") });
    // The receiver reports another address; the one connected to is remembered.
    EXPECT_EQ(SentTexts::during([&] { hubSays(description("Room", "10.9.9.9", "SN1")); }),
        std::vector<std::string> {
            R"({"address":"file","action":"updateStaticHost","data":{"updateStaticHost":"192.168.1.20","host":"192.168.1.20"}})" });
    EXPECT_EQ(heard, std::vector<std::string> { "connected(Room)" });
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(page->connectTimer()->isActive());
    EXPECT_EQ(page->getDeviceId(), "dev-1");
    ASSERT_EQ(page->myRows().size(), 1);
    EXPECT_EQ(page->myRows()[0]->nameLabel()->text(), "Room");
    EXPECT_EQ(page->myRows()[0]->addressLabel()->text(), "192.168.1.20");
    // The saved entry takes the sn from the description and keeps the typed address.
    const QList<SearchedDevice> saved = ConfigManager::instance()->loadDevices();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].ip, "192.168.1.20");
    EXPECT_EQ(saved[0].sn, "SN1");
    EXPECT_EQ(saved[0].protol, "") << "a typed address has no protocol";

    // Completion runs once.
    EXPECT_TRUE(SentTexts::during([&] { hubSays(description("Room", "10.9.9.9", "SN1")); }).empty());
    EXPECT_EQ(heard, std::vector<std::string> { "connected(Room)" });
}

TEST_F(ConnectPageTest, ConnectingToARowKeepsItsProtocolAndRemark)
{
    // The remark is shown after the name in parentheses, "Board(Desk)".
    SearchedDevice board("Board", "_cast._tcp", "192.168.1.30", 9000, "SN7");
    board.remark = "Desk";
    ConfigManager::instance()->addDevice({ board });
    // The page is reopened so it lists the newly saved device as a row.
    openPage();
    ASSERT_EQ(page->myRows().size(), 1);
    QTest::mouseClick(page->myRows()[0]->connectButton(), Qt::LeftButton);
    hubSays(created("dev-7"));
    hubSays(connectorEvent("onConnected"));
    hubSays(description("Board", "192.168.1.30", "SN7"));
    EXPECT_EQ(heard, std::vector<std::string> { "connected(Board)" });
    ASSERT_EQ(page->myRows().size(), 1);
    EXPECT_EQ(page->myRows()[0]->nameLabel()->text(), "Board(Desk)");
    const QList<SearchedDevice> saved = ConfigManager::instance()->loadDevices();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].protol, "_cast._tcp");
    EXPECT_EQ(saved[0].remark, "Desk");
}

TEST_F(ConnectPageTest, SecondConnectWhileWaitingReusesTheBox)
{
    type("192.168.1.20");
    CustomMessageBox* box = page->waitBox();
    ASSERT_TRUE(box && box->isVisible());
    type("192.168.1.21");
    // The same box object stays up; a second connect does not create a second box.
    EXPECT_EQ(page->waitBox(), box);
    EXPECT_TRUE(box->isVisible());
}

TEST_F(ConnectPageTest, SessionIdDemandAsksAndSendsTheCode)
{
    type("192.168.1.20");
    hubSays(created("dev-1"));
    hubSays(connectorEvent("onConnected"));
    hubSays(device("onNeedCheckSSID", R"({"deviceId":"dev-1","name":"R"})"));
    inputDialog* dialog = page->sessionDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(dialog->findChild<QLabel*>("titleLabel")->text(), "Session ID for R");
    // The connect timer is stopped while the dialog is up; after OK it is running again without a
    // fresh start.
    EXPECT_FALSE(page->connectTimer()->isActive()) << "the wait runs on while the user types the code";

    QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit"), "1234");
    // A QPointer goes null when the dialog is deleted, so waiting on it cannot touch a freed
    // dialog.
    QPointer<inputDialog> watched(dialog);
    const auto sent = SentTexts::during([&] { QTest::mouseClick(buttonWithText(dialog, "OK"), Qt::LeftButton); });
    EXPECT_EQ(sent,
        std::vector<std::string> {
            R"({"address":"device","action":"checkSSID","data":{"SSID":"1234","deviceId":"dev-1"}})" });
    EXPECT_TRUE(waitUntil([&] { return watched.isNull(); })) << "each demand's dialog goes when it is answered";
    EXPECT_TRUE(page->connectTimer()->isActive()) << "no new wait for the receiver's answer to the code";
    EXPECT_TRUE(boxShown());

    // Asked again: a new dialog; Cancel disconnects and no failure follows.
    hubSays(device("onNeedCheckSSID", R"({"deviceId":"dev-1","name":"R"})"));
    dialog = page->sessionDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SentTexts::during([&] { QTest::mouseClick(buttonWithText(dialog, "Cancel"), Qt::LeftButton); }),
        std::vector<std::string> { disconnectText() });
    EXPECT_FALSE(page->connectTimer()->isActive());
    // A connector failure arriving after Cancel reports nothing.
    hubSays(connectorEvent("onConnectedFailed"));
    EXPECT_EQ(count("failed"), 0);
}

TEST_F(ConnectPageTest, CancelDisconnects)
{
    type("192.168.1.20");
    const auto sent
        = SentTexts::during([&] { QTest::mouseClick(buttonWithText(page->waitBox(), "Cancel"), Qt::LeftButton); });
    EXPECT_EQ(sent, std::vector<std::string> { disconnectText() });
    EXPECT_EQ(heard, std::vector<std::string> { "disconnected" });
    EXPECT_FALSE(page->connectTimer()->isActive());
}

TEST_F(ConnectPageTest, TimeoutClosesTheLinkItOpened)
{
    // With a 50 ms timeout, the sent texts are the connect and then the disconnect that closes it.
    page->setConnectTimeoutMs(50);
    const auto sent = SentTexts::during([&] {
        type("192.168.1.20");
        ASSERT_TRUE(waitUntil([&] { return count("failed") == 1; }));
    });
    EXPECT_EQ(sent, (std::vector<std::string> { connectText(kUrl20, 9000), disconnectText() }));
    EXPECT_FALSE(boxShown());
}

TEST_F(ConnectPageTest, DisconnectionBeforeCompletionEndsTheAttempt)
{
    type("192.168.1.20");
    hubSays(created("dev-1"));
    hubSays(connectorEvent("onConnected"));
    // A disconnect before the description ends the attempt, so the description that follows
    // completes nothing.
    hubSays(connectorEvent("onDisconnect"));
    EXPECT_EQ(heard, std::vector<std::string> { "disconnected" });
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(page->connectTimer()->isActive());
    hubSays(description("Room", "192.168.1.20", "SN1"));
    EXPECT_EQ(count("connected"), 0);
}

// ---- Late events after the attempt ended ----

enum class Ending { Cancel, Timeout, Failure };
// Which stage the attempt reaches before it is ended, and which event is then replayed against it.
enum class Late { Connected, Description, Decode, JoinReply, DelayedConnect, SessionCode };

struct LateCase
{
    std::string label;
    Ending ending;
    Late late;
};

void PrintTo(const LateCase& c, std::ostream* out)
{
    *out << c.label;
}

class LateEvent : public ConnectPageTest, public testing::WithParamInterface<LateCase>
{
protected:
    // The hotspot settle delay in DelayedConnect; the replay waits this long for any delayed
    // connect to fire.
    static constexpr int kSettleMs = 1500;
    const std::string joinReply = R"({"code":0,"info":{"extra":"?ip=192.168.1.30&ip1=192.168.1.30&ip2=192.168.1.30"}})";
    // This reply carries an ssid and password; DelayedConnect waits for the page to report the
    // hotspot result before ending the attempt.
    const std::string hotspotReply
        = R"({"code":0,"info":{"extra":"?ip=192.168.5.10&ip1=192.168.1.30&ip2=192.168.1.40&ssid=Box&password=pw"}})";
};

TEST_P(LateEvent, NeitherConnectsNorCompletes)
{
    const LateCase& c = GetParam();
    // Kept for the whole test so the hotspot path in DelayedConnect goes through this nmcli.
    StubNmcli nmcli;
    QPointer<inputDialog> dialog;
    // First brings the attempt up to the stage named by `late`, then ends it in the way named by
    // `ending`, and at last replays the late event.
    switch (c.late) {
    case Late::Connected:
        type("192.168.1.20");
        hubSays(created("dev-1"));
        break;
    case Late::Description:
    case Late::SessionCode:
        type("192.168.1.20");
        hubSays(created("dev-1"));
        hubSays(connectorEvent("onConnected"));
        if (c.late == Late::SessionCode) {
            hubSays(device("onNeedCheckSSID", R"({"deviceId":"dev-1","name":"R"})"));
            dialog = page->sessionDialog();
            ASSERT_TRUE(dialog);
        }
        break;
    case Late::Decode:
        type("ABCD");
        break;
    case Late::JoinReply:
        joinService.setRoute(QString(JoinCodeLookup::kPath) + "123456",
            LoopbackHttpServer::Route {
                200, "application/json", QByteArray::fromStdString(joinReply), false, false, true });
        type("123456");
        // The service holds the request, so its reply goes out only when released after the
        // attempt has ended.
        ASSERT_TRUE(waitUntil([&] { return joinService.heldCount() == 1; }));
        break;
    case Late::DelayedConnect:
        page->setHotspotSettleMs(kSettleMs);
        joinService.setRoute(QString(JoinCodeLookup::kPath) + "123456",
            LoopbackHttpServer::Route { 200, "application/json", QByteArray::fromStdString(hotspotReply) });
        type("123456");
        // Once the hotspot result is in, all that is left is the settle delay before the page's
        // delayed connect.
        ASSERT_TRUE(waitUntil([&] { return count("hotspot(") == 1; }));
        break;
    }

    // Lets the timeout branch wait for a new failure rather than one recorded earlier.
    const int failuresBefore = count("failed");
    switch (c.ending) {
    case Ending::Cancel:
        QTest::mouseClick(buttonWithText(page->waitBox(), "Cancel"), Qt::LeftButton);
        break;
    case Ending::Timeout:
        // A new interval restarts the running timer, so it ends only now.
        ASSERT_TRUE(page->connectTimer()->isActive());
        page->setConnectTimeoutMs(100);
        ASSERT_TRUE(waitUntil([&] { return count("failed") > failuresBefore; }));
        break;
    case Ending::Failure:
        hubSays(connectorEvent("onConnectedFailed"));
        break;
    }
    const int failures = count("failed");
    // Cancel reports no failure; a timeout or a connector failure reports exactly one.
    EXPECT_EQ(failures, c.ending == Ending::Cancel ? 0 : 1);
    EXPECT_FALSE(page->connectTimer()->isActive());

    const auto sent = SentTexts::during([&] {
        switch (c.late) {
        case Late::Connected:
            hubSays(connectorEvent("onConnected"));
            hubSays(description("Room", "192.168.1.20", "SN1"));
            break;
        case Late::Description:
            hubSays(description("Room", "192.168.1.20", "SN1"));
            break;
        case Late::Decode:
            hubSays(ssidGen("onDecode", R"({"ip":"192.168.1.20"})"));
            break;
        case Late::JoinReply:
            joinService.releaseHeld();
            // Gives the released reply 100 ms to arrive and be handled.
            letTimersRun(100);
            break;
        case Late::DelayedConnect:
            letTimersRun(kSettleMs);
            break;
        case Late::SessionCode:
            EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "the dialog outlived its attempt";
            break;
        }
    });
    // A disconnect may still be sent, because anyAction tells it apart from connect.
    EXPECT_FALSE(anyAction(sent, "connect"));
    EXPECT_FALSE(anyAction(sent, "sendmessage"));
    EXPECT_FALSE(anyAction(sent, "checkSSID"));
    EXPECT_EQ(count("connected"), 0);
    EXPECT_EQ(count("failed"), failures);
    EXPECT_FALSE(boxShown());
}

// Fifteen cases; each label names the late event and then the way the attempt ended.
INSTANTIATE_TEST_SUITE_P(ConnectPage, LateEvent,
    testing::Values(LateCase { "ConnectedAfterCancel", Ending::Cancel, Late::Connected },
        LateCase { "ConnectedAfterTimeout", Ending::Timeout, Late::Connected },
        LateCase { "ConnectedAfterFailure", Ending::Failure, Late::Connected },
        LateCase { "DescriptionAfterCancel", Ending::Cancel, Late::Description },
        LateCase { "DescriptionAfterTimeout", Ending::Timeout, Late::Description },
        LateCase { "DescriptionAfterFailure", Ending::Failure, Late::Description },
        LateCase { "DecodeAfterCancel", Ending::Cancel, Late::Decode },
        LateCase { "DecodeAfterTimeout", Ending::Timeout, Late::Decode },
        LateCase { "DecodeAfterFailure", Ending::Failure, Late::Decode },
        LateCase { "JoinReplyAfterCancel", Ending::Cancel, Late::JoinReply },
        LateCase { "JoinReplyAfterTimeout", Ending::Timeout, Late::JoinReply },
        LateCase { "JoinReplyAfterFailure", Ending::Failure, Late::JoinReply },
        LateCase { "DelayedConnectAfterCancel", Ending::Cancel, Late::DelayedConnect },
        LateCase { "DelayedConnectAfterFailure", Ending::Failure, Late::DelayedConnect },
        LateCase { "SessionCodeAfterFailure", Ending::Failure, Late::SessionCode }),
    CaseLabel());

TEST_F(ConnectPageTest, DecodedCodeConnectsOnlyToAPlainAddressOnThisNetwork)
{
    type("ABCD");
    // A decoded address on this network connects with connectType=ClientSSID added to the URL and
    // reports nothing.
    EXPECT_EQ(SentTexts::during([&] { hubSays(ssidGen("onDecode", R"({"ip":"192.168.1.20"})")); }),
        std::vector<std::string> {
            connectText("ws://192.168.1.20:9000/?name=MyPC&type=3&platformType=Win&connectType=ClientSSID", 9000) });
    EXPECT_TRUE(heard.empty());

    type("ABCD");
    // A decoded address carrying '/' and '?' sends nothing, reports a failure with an empty id and
    // closes the box.
    EXPECT_TRUE(SentTexts::during([&] { hubSays(ssidGen("onDecode", R"({"ip":"192.168.1.5/x?y"})")); }).empty());
    EXPECT_EQ(heard, std::vector<std::string> { "failed()" });
    EXPECT_FALSE(boxShown());
}

// A failure event with no attempt under way only logs, so no signal reaches `heard`.
TEST_F(ConnectPageTest, ConnectorFailureOutsideAnAttemptIsOnlyLogged)
{
    hubSays(connectorEvent("onConnectedFailed"));
    EXPECT_TRUE(heard.empty());
}

} // namespace
} // namespace connectpage
