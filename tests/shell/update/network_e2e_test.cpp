// Losing the network while connected, end to end on the simulated receivers: the watcher's poll notices the
// interface table change, the connection to the receiver ends, and getting the network back ends nothing more.
#include "platform/hub/sim/SimScript.h"
#include "screens/connected/ConnectedWidget.h"
#include "services/NetWorkManager.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QSignalSpy>
#include <QStackedWidget>

namespace {

constexpr int kBoard = 9000;
// A few of the watcher's polls.
constexpr int kPollsMs = 20000;

class NetworkLossEndToEnd : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.hub = Hub::Sim;
        return o;
    }

    QWidget* currentPage() const { return find<QStackedWidget>("pages")->currentWidget(); }
    size_t disconnectsSent() const { return simHub()->receivedCount("zktclient", "disconnect"); }
};

TEST_F(NetworkLossEndToEnd, ConnectionEndsOnceAndTheConnectPageComesBack)
{
    auto* manager = window()->findChild<NetWorkManager*>();
    ASSERT_NE(manager, nullptr);
    QSignalSpy reports(manager, &NetWorkManager::signWifiStateChanged);
    ASSERT_TRUE(reports.count() > 0 || reports.wait(kPollsMs));
    ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kBoard));
    auto* connectedPage = window()->findChild<ConnectedWidget*>();
    ASSERT_TRUE(waitUntil([&] { return currentPage() == connectedPage; }));
    ASSERT_EQ(disconnectsSent(), 0U);

    m_network->setInterfaces({});
    EXPECT_TRUE(waitUntil([&] { return disconnectsSent() == 1; }, kPollsMs));
    EXPECT_TRUE(waitUntil([&] { return currentPage() == find("noNetworkPage"); }, kPollsMs));
    EXPECT_FALSE(simHub()->receiver(kBoard).connected);

    m_network->setInterfaces({ loopbackEthernet() });
    EXPECT_TRUE(waitUntil([&] { return currentPage() == find("connectPage"); }, kPollsMs));
    // Two more polls that see the network back end nothing more.
    const int seen = reports.count();
    EXPECT_TRUE(waitUntil([&] { return reports.count() >= seen + 2; }, kPollsMs));
    EXPECT_EQ(disconnectsSent(), 1U);
    EXPECT_EQ(currentPage(), find("connectPage"));
}

} // namespace
