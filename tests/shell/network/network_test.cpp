// Which network the main window believes it is on, and the page that follows from it.
#include "screens/connect/ConnectDeviceWidget.h"
#include "services/NetWorkManager.h"
#include "support/CaseLabel.h"
#include "support/ShellFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

using Type = QNetworkInterface::InterfaceType;

struct NetworkCase
{
    const char* label;
    QList<NetworkInterfaceRecord> interfaces;
    QMap<QString, QString> wifiNames;
    QString name; // "" : no network
    QString prefix;
};

void PrintTo(const NetworkCase& c, std::ostream* out)
{
    *out << c.label;
}

NetworkInterfaceRecord wired(const QString& name, const QString& address, const QString& readable = QString())
{
    return FakeNetworkInfo::interface(name, Type::Ethernet, { address }, readable);
}

NetworkInterfaceRecord wifi(const QString& name, const QString& address)
{
    return FakeNetworkInfo::interface(name, Type::Wifi, { address });
}

class NetworkAtStart : public ShellFixture, public testing::WithParamInterface<NetworkCase>
{
protected:
    Options options() const override
    {
        Options o;
        o.interfaces = GetParam().interfaces;
        o.wifiNames = GetParam().wifiNames;
        o.startInSetUp = false;
        return o;
    }

    QWidget* currentPage() const { return find<QStackedWidget>("pages")->currentWidget(); }
};

TEST_P(NetworkAtStart, NamesTheNetworkAndShowsItsPage)
{
    const NetworkCase& c = GetParam();
    ASSERT_TRUE(startShell());
    // Before the watcher's first report can arrive.
    EXPECT_EQ(currentPage(), find(c.name.isEmpty() ? "noNetworkPage" : "connectPage"));
    EXPECT_EQ(window()->networkName(), c.name);
    EXPECT_EQ(window()->networkPrefix(), c.prefix);
    EXPECT_LE(m_network->longestWifiLimitMs(), 2000);
    ASSERT_TRUE(waitExposed());
}

INSTANTIATE_TEST_SUITE_P(Tables, NetworkAtStart,
    testing::Values(NetworkCase { "loopback_and_vm_adapter",
                        { FakeNetworkInfo::interface("lo", Type::Loopback, { "127.0.0.1" }),
                            wired("vmnet8", "192.168.80.1", "VMware Network Adapter VMnet8") },
                        {}, "", "" },
        NetworkCase { "wired", { wired("eth0", "10.0.0.5") }, {}, "eth0", "10.0.0" },
        NetworkCase {
            "named_wifi", { wifi("wlan0", "192.168.1.20") }, { { "wlan0", "Office:5G" } }, "Office:5G", "192.168.1" },
        NetworkCase { "unnamed_wifi", { wifi("wlan0", "192.168.1.20") }, {}, "Wired Connection", "192.168.1" },
        NetworkCase { "container_bridge_first", { wired("docker0", "172.17.0.1"), wired("eth0", "10.0.0.5") }, {},
            "eth0", "10.0.0" },
        NetworkCase { "only_container_bridge", { wired("docker0", "172.17.0.1") }, {}, "", "" }),
    CaseLabel());

// Container and bridge adapters are this computer's own plumbing: with nothing else up there is no network, also
// once the Wi-Fi watcher has looked, and the connect page never names one of them.
class OnlyContainerAdapters : public NetworkAtStart
{
};

TEST_P(OnlyContainerAdapters, ShowTheNoNetworkPageAfterTheWatcherLooked)
{
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(waitExposed());
    auto* manager = window()->findChild<NetWorkManager*>();
    ASSERT_NE(manager, nullptr);
    // The window has taken the watcher's report by the time the spy hears it.
    QSignalSpy reports(manager, &NetWorkManager::signWifiStateChanged);
    ASSERT_TRUE(reports.wait(20000));
    EXPECT_EQ(currentPage(), find("noNetworkPage"));
    EXPECT_EQ(window()->networkName(), "");
    const QString tip = window()->connectDeviceWidget()->tipLabel()->text();
    for (const NetworkInterfaceRecord& adapter : GetParam().interfaces) {
        EXPECT_FALSE(tip.contains(adapter.name)) << tip.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, OnlyContainerAdapters,
    testing::Values(NetworkCase { "docker", { wired("docker0", "172.17.0.1") }, {}, "", "" },
        NetworkCase { "veth", { wired("veth1a2b3c", "169.254.7.1") }, {}, "", "" },
        NetworkCase { "virbr", { wired("virbr0", "192.168.122.1") }, {}, "", "" },
        NetworkCase { "compose_bridge", { wired("br-5e1f0a", "172.18.0.1") }, {}, "", "" },
        NetworkCase { "all_four",
            { wired("docker0", "172.17.0.1"), wired("veth1a2b3c", "169.254.7.1"), wired("virbr0", "192.168.122.1"),
                wired("br-5e1f0a", "172.18.0.1") },
            {}, "", "" }),
    CaseLabel());

// The watcher polls every few seconds: losing the network shows the no-network page, getting it back the connect
// page with a new search, and polls that find nothing new send nothing.
class NetworkWatch : public ShellFixture
{
protected:
    static constexpr int kPollsMs = 20000;

    Options options() const override
    {
        Options o;
        o.interfaces = { wired("eth0", "10.0.0.5") };
        return o;
    }

    QWidget* currentPage() const { return find<QStackedWidget>("pages")->currentWidget(); }
    size_t searches() const
    {
        size_t count = 0;
        for (const std::string& text : recordHub()->texts()) {
            count += text.find(R"("address":"mdns","action":"search")") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Waits until the watcher has looked at the interfaces `polls` more times.
    bool waitForPolls(int polls)
    {
        const int start = m_network->interfaceQueries();
        return waitUntil([&] { return m_network->interfaceQueries() >= start + 2 * polls; }, kPollsMs);
    }
};

TEST_F(NetworkWatch, FollowsTheInterfaceGoingAndComingBack)
{
    // The first report of a network restarts the search.
    ASSERT_TRUE(waitUntil([&] { return searches() >= 2; }, kPollsMs));
    ASSERT_EQ(currentPage(), find("connectPage"));

    const size_t beforeLoss = searches();
    m_network->setInterfaces({});
    ASSERT_TRUE(waitUntil([&] { return currentPage() == find("noNetworkPage"); }, kPollsMs));
    // The changed interface table comes as a configuration change too, which restarts discovery once.
    EXPECT_TRUE(waitUntil([&] { return searches() == beforeLoss + 1; }));

    const size_t before = searches();
    m_network->setInterfaces({ wired("eth0", "10.0.0.5") });
    ASSERT_TRUE(waitUntil([&] { return currentPage() == find("connectPage"); }, kPollsMs));
    EXPECT_TRUE(waitUntil([&] { return searches() == before + 1; }));

    const size_t sent = recordHub()->texts().size();
    ASSERT_TRUE(waitForPolls(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(recordHub()->texts().size(), sent);
    EXPECT_EQ(currentPage(), find("connectPage"));
}

} // namespace
