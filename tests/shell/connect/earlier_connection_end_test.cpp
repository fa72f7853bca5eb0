// The user leaves a connection and at once clicks another receiver, on the recording hub: the hub's report of
// the old connection's end, arriving while the new attempt runs, ends neither the attempt nor the connection it
// makes. The new connection's own end still ends it.
#include "cast/search/SearchedDevice.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/CustomMessageBox.h"
#include "support/CaseLabel.h"
#include "support/Envelope.h"
#include "support/HubTraffic.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <string>

namespace {

// On the fake interface's network, so the page takes both.
const SearchedDevice kFirst("Board", "_zkclient._tcp", "127.0.0.9", 9000, "SN1");
const SearchedDevice kSecond("Box", "_zkclient._tcp", "127.0.0.10", 9000, "SN2");

struct LateCase
{
    std::string label;
    // The new link is reported up before the old one's end arrives.
    bool newLinkUpFirst;
};

void PrintTo(const LateCase& c, std::ostream* out)
{
    *out << c.label;
}

class EarlierConnectionEnd : public ShellFixture, public testing::WithParamInterface<LateCase>
{
protected:
    ConnectDeviceWidget* page() const { return window()->connectDeviceWidget(); }

    // The hub's report reaches the program and the page's reaction runs.
    void report(const std::string& address, const std::string& action, const std::string& data)
    {
        recordHub()->injectText(Envelope(address)(action, data));
        ASSERT_TRUE(recordHub()->waitDelivered());
        QCoreApplication::sendPostedEvents();
    }
    void reportConnector(const std::string& action, const std::string& more = std::string())
    {
        report("zktclient", action, R"({"id":")" + page()->connectorId() + "\"" + more + "}");
    }

    size_t sentCount(const std::string& address, const std::string& action) const
    {
        return countOf(HubText::parseAll(recordHub()->texts()), address, action);
    }

    bool waitBoxShown() const { return page()->waitBox() && page()->waitBox()->isVisible(); }
};

TEST_P(EarlierConnectionEnd, EndsNeitherTheNewAttemptNorItsConnection)
{
    ASSERT_TRUE(ShellConnect::clickRecordedReceiver(window(), *recordHub(), kFirst, "r1"));
    ConnectedWidget* connected = window()->connectedWidget();
    ASSERT_TRUE(waitUntil([&] { return connected->isVisible(); }));

    recordHub()->clear();
    click(connected->exitButton());
    ASSERT_TRUE(waitUntil([&] { return page()->isVisible() && sentCount("zktclient", "disconnect") == 1; }));
    page()->updataDevice(kSecond);
    CustomListItem* row = nullptr;
    for (CustomListItem* candidate : page()->availableRows()) {
        if (candidate->getDevice().ip == kSecond.ip) {
            row = candidate;
        }
    }
    ASSERT_NE(row, nullptr);
    click(row->connectButton());
    ASSERT_EQ(sentCount("zktclient", "connect"), 1u);
    ASSERT_TRUE(waitBoxShown());

    QSignalSpy ended(page(), &ConnectDeviceWidget::signOnDisConnected);
    QSignalSpy failed(page(), &ConnectDeviceWidget::emitDeviceConnectFailed);
    if (GetParam().newLinkUpFirst) {
        reportConnector("createSuccess", R"(,"deviceId":"r2")");
        reportConnector("onConnected");
    }
    // The old connection's end, late.
    reportConnector("onDisconnect");
    EXPECT_TRUE(waitBoxShown()) << "the old connection's end ended the new attempt";
    EXPECT_TRUE(page()->connectTimer()->isActive());
    EXPECT_EQ(ended.count(), 0);

    if (!GetParam().newLinkUpFirst) {
        reportConnector("createSuccess", R"(,"deviceId":"r2")");
        reportConnector("onConnected");
    }
    report("device", "ongetdescription", R"({"name":"Box","ip":"127.0.0.10","port":9000,"sn":"SN2"})");
    ASSERT_TRUE(waitUntil([&] { return connected->isVisible(); })) << "the new attempt did not connect";
    EXPECT_EQ(window()->connectedDeviceId(), "r2");
    EXPECT_EQ(connected->receiverNameLabel()->text(), "Box");
    EXPECT_FALSE(waitBoxShown());
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(ended.count(), 0);

    // The new connection's own end is no earlier one's.
    reportConnector("onDisconnect");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return page()->isVisible() && window()->connectedDeviceId().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Orders, EarlierConnectionEnd,
    testing::Values(LateCase { "BeforeTheNewLinkIsUp", false }, LateCase { "AfterTheNewLinkIsUp", true }), CaseLabel());

} // namespace
