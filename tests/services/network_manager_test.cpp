// Address facts and the Wi-Fi watcher over made-up interface tables.
#include "services/NetWorkManager.h"
#include "services/WifiChecker.h"
#include "support/CaseLabel.h"
#include "support/FakeNetworkInfo.h"
#include "support/QtPrinters.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Type = QNetworkInterface::InterfaceType;
// Flag sets for the cases: kDown is the empty set, so an interface built with it is neither up nor
// running, and kLoopback adds the loopback flag to the up-and-running set.
const QNetworkInterface::InterfaceFlags kUpRunning = FakeNetworkInfo::kUpRunning;
const QNetworkInterface::InterfaceFlags kDown = QNetworkInterface::InterfaceFlags();
const QNetworkInterface::InterfaceFlags kLoopback = kUpRunning | QNetworkInterface::IsLoopBack;

// Builds a Wi-Fi record and passes no flags, so its flags are whatever FakeNetworkInfo::interface
// uses when none are given.
NetworkInterfaceRecord wifi(const QString& name, const QStringList& addresses, const QString& readable = QString())
{
    return FakeNetworkInfo::interface(name, Type::Wifi, addresses, readable);
}

// Builds an Ethernet record that is up and running unless a case passes kDown to model a disabled
// adapter.
NetworkInterfaceRecord wired(const QString& name, const QStringList& addresses, const QString& readable = QString(),
    QNetworkInterface::InterfaceFlags flags = kUpRunning)
{
    return FakeNetworkInfo::interface(name, Type::Ethernet, addresses, readable, flags);
}

// Fixture that installs a fake interface source before each test body and uninstalls it
// afterwards, so every table a test sets goes through its own fake.
class NetworkTest : public testing::Test
{
protected:
    void SetUp() override { fake = FakeNetworkInfo::install(); }
    void TearDown() override { FakeNetworkInfo::uninstall(); }

    // Handle the tests use to set interface tables and Wi-Fi names and to read how many name
    // lookups were made.
    std::shared_ptr<FakeNetworkInfo> fake;
};

// A candidate address text and whether isValidIp must accept it.
struct ValidIpCase
{
    const char* text;
    bool valid;
};

// Lets gtest name a failing parameter by its text instead of printing the struct's raw bytes.
void PrintTo(const ValidIpCase& c, std::ostream* out)
{
    *out << c.text;
}

class ValidIp : public testing::TestWithParam<ValidIpCase>
{
};

TEST_P(ValidIp, DottedQuadRules)
{
    EXPECT_EQ(NetWorkManager::isValidIp(GetParam().text), GetParam().valid) << GetParam().text;
}

// Accepted texts have four decimal parts from 0 to 255. Rejected texts include a leading zero
// (01), a part of 256, three or five parts, an empty part, letters, a plus sign, a trailing space,
// the empty string and an eleven-digit part.
INSTANTIATE_TEST_SUITE_P(Texts, ValidIp,
    testing::Values(ValidIpCase { "192.168.1.1", true }, ValidIpCase { "0.0.0.0", true },
        ValidIpCase { "255.255.255.255", true }, ValidIpCase { "192.168.01.1", false },
        ValidIpCase { "256.1.1.1", false }, ValidIpCase { "1.2.3", false }, ValidIpCase { "1.2.3.4.5", false },
        ValidIpCase { "1..2.3", false }, ValidIpCase { "a.b.c.d", false }, ValidIpCase { "+1.2.3.4", false },
        ValidIpCase { "1.2.3.4 ", false }, ValidIpCase { "", false }, ValidIpCase { "99999999999.1.1.1", false }));

// Two address texts and whether isSameSubnet treats them as one subnet.
struct SubnetCase
{
    const char* first;
    const char* second;
    bool same;
};

void PrintTo(const SubnetCase& c, std::ostream* out)
{
    *out << c.first << " ~ " << c.second;
}

class SameSubnet : public testing::TestWithParam<SubnetCase>
{
};

TEST_P(SameSubnet, FirstThreePartsAsText)
{
    EXPECT_EQ(NetWorkManager::isSameSubnet(GetParam().first, GetParam().second), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SameSubnet,
    testing::Values(SubnetCase { "192.168.1.5", "192.168.1.200", true },
        SubnetCase { "192.168.1.5", "192.168.2.5", false }, SubnetCase { "10.0.0", "10.0.0.1", false },
        SubnetCase { "a.b.c.1", "a.b.c.2", true }, SubnetCase { "", "", false }));

// One interface table and the Wi-Fi names keyed by interface name. It also holds the name,
// first-three-part segment and connected state that a freshly built NetWorkManager must report.
struct WalkCase
{
    const char* label;
    QList<NetworkInterfaceRecord> interfaces;
    QMap<QString, QString> wifiNames;
    QString network;
    QString segment;
    bool connected;
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.label;
}

class CurrentNetwork : public NetworkTest, public testing::WithParamInterface<WalkCase>
{
};

TEST_P(CurrentNetwork, NameSegmentAndState)
{
    const WalkCase& c = GetParam();
    // The table and names are set before the manager is created, so nothing about the manager's
    // construction can run ahead of the fake's contents.
    fake->setInterfaces(c.interfaces);
    for (auto it = c.wifiNames.begin(); it != c.wifiNames.end(); ++it) {
        fake->setWifiName(it.key(), it.value());
    }
    NetWorkManager manager;

    // The three queries run in this order on one manager. The wifi_named cases expect false even
    // though a name was found, so a found Wi-Fi name does not set the state.
    EXPECT_EQ(manager.getCurrentNetwork(), c.network);
    EXPECT_EQ(manager.getcurrentNetworkSegment(), c.segment);
    EXPECT_EQ(manager.checkCurrentNetworkSate(), c.connected);
    // A separate WifiChecker must name the same network as the manager for the same table.
    WifiChecker checker;
    EXPECT_EQ(checker.getCurrentNetwork(), c.network);
}

INSTANTIATE_TEST_SUITE_P(Tables, CurrentNetwork,
    testing::Values(
        // A Wi-Fi name leaves the state as it was (false on a fresh manager).
        WalkCase { "wifi_named", { wifi("wlan0", { "192.168.1.23" }) }, { { "wlan0", "Office" } }, "Office",
            "192.168.1", false },
        WalkCase { "wifi_name_with_colon", { wifi("wlan0", { "192.168.1.23" }) }, { { "wlan0", "Cafe: 2nd floor" } },
            "Cafe: 2nd floor", "192.168.1", false },
        WalkCase {
            "wifi_unnamed_alone", { wifi("wlan0", { "192.168.1.23" }) }, {}, "Wired Connection", "192.168.1", true },
        WalkCase { "wired_by_readable_name", { wired("enp3s0", { "10.0.0.4" }, "en5") }, {}, "en5", "10.0.0", true },
        WalkCase { "unnamed_wifi_then_wired", { wifi("wlan0", { "192.168.1.23" }), wired("eth0", { "10.0.0.4" }) }, {},
            "eth0", "10.0.0", true },
        WalkCase { "virtual_skipped",
            { wired("vmnet1", { "172.16.5.1" }, "VMware Network Adapter VMnet1"),
                wired("vb0", { "172.16.6.1" }, "virtualbox host-only"), wired("eth0", { "10.0.0.4" }) },
            {}, "eth0", "10.0.0", true },
        WalkCase {
            "only_virtual", { wired("vmnet1", { "172.16.5.1" }, "VMware Network Adapter VMnet1") }, {}, "", "", false },
        WalkCase { "down_ipv6_loopback_and_other_types",
            { wired("eth0", { "10.0.0.4" }, "", kDown), wifi("wlan0", { "fe80::1" }), wired("eth1", { "127.0.0.1" }),
                FakeNetworkInfo::interface("ppp0", Type::Ppp, { "10.8.0.2" }) },
            { { "wlan0", "Office" } }, "", "", false },
        WalkCase { "none_at_all", {}, {}, "", "", false }),
    CaseLabel());

// The one adapter holds two IPv4 addresses. The name lookup must happen once for the interface,
// not once per address, while the segment follows the last address, 192.168.7, not the first.
TEST_F(NetworkTest, WifiNameAskedOncePerInterface)
{
    fake->setInterfaces({ wifi("wlan0", { "192.168.1.23", "192.168.7.9" }) });
    NetWorkManager manager;

    EXPECT_EQ(manager.getCurrentNetwork(), "Wired Connection");
    EXPECT_EQ(fake->wifiLookups(), 1);
    EXPECT_EQ(manager.getcurrentNetworkSegment(), "192.168.7");
}

// One interface table and what a function answers for it.
template <typename Answer> struct InterfaceCase
{
    const char* label;
    QList<NetworkInterfaceRecord> interfaces;
    Answer answer;
};

template <typename Answer> void PrintTo(const InterfaceCase<Answer>& c, std::ostream* out)
{
    *out << c.label;
}

template <typename Answer>
class InterfaceTable : public NetworkTest, public testing::WithParamInterface<InterfaceCase<Answer>>
{
protected:
    // The table is in place before the body runs: a case never depends on which side of a comparison is
    // evaluated first.
    void SetUp() override
    {
        // The base SetUp must run first because it creates the fake that the next line fills from
        // the case.
        NetworkTest::SetUp();
        fake->setInterfaces(this->GetParam().interfaces);
    }
};

using LocalIpCase = InterfaceCase<QString>;
using LocalIp = InterfaceTable<QString>;

TEST_P(LocalIp, WirelessFirstThenAnyEligible)
{
    // Expected answers: a Wi-Fi adapter, found by type or by the readable name "Wi-Fi", wins over
    // an earlier wired one. VMnet8 and vEthernet names are skipped. An fe80 address gives way to
    // the IPv4 one. With only loopback and down interfaces, or none at all, the answer is
    // 127.0.0.1.
    EXPECT_EQ(NetWorkManager::getLocalIpAddress(), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Tables, LocalIp,
    testing::Values(LocalIpCase { "wireless_preferred",
                        { wired("eth0", { "10.0.0.4" }), wifi("wlan0", { "fe80::2", "192.168.1.9" }) }, "192.168.1.9" },
        LocalIpCase { "wireless_by_readable_name",
            { wired("eth0", { "10.0.0.4" }), wired("en1", { "10.1.0.4" }, "Wi-Fi") }, "10.1.0.4" },
        LocalIpCase { "vm_adapters_skipped",
            { wired("VMnet8", { "172.16.0.1" }), wired("vEthernet (WSL)", { "172.17.0.1" }),
                wired("eth0", { "10.0.0.4" }) },
            "10.0.0.4" },
        LocalIpCase { "loopback_and_down_skipped",
            { FakeNetworkInfo::interface("lo", Type::Loopback, { "127.0.0.1" }, "", kLoopback),
                wired("eth0", { "10.0.0.4" }, "", kDown) },
            "127.0.0.1" },
        LocalIpCase { "nothing", {}, "127.0.0.1" }),
    CaseLabel());

using PrefixCase = InterfaceCase<QStringList>;
using Prefixes = InterfaceTable<QStringList>;

TEST_P(Prefixes, RealNetworksOnly)
{
    const PrefixCase& c = GetParam();
    EXPECT_EQ(NetWorkManager::getCurrentNetworkPrefixes(), c.answer);
    // The single-prefix function must equal the list's first entry. For an empty list, value(0)
    // gives an empty QString, which the last case relies on.
    EXPECT_EQ(NetWorkManager::getCurrentNetworkPrefix(), c.answer.value(0));
}

INSTANTIATE_TEST_SUITE_P(Tables, Prefixes,
    testing::Values(PrefixCase { "single_interface", { wired("eth0", { "fe80::1", "10.1.2.3" }) }, { "10.1.2." } },
        PrefixCase { "containers_and_bridges_skipped",
            { wired("docker0", { "172.17.0.1" }), wired("br-5f2a", { "172.18.0.1" }),
                wired("virbr0", { "192.168.122.1" }), wired("veth12ab", { "169.254.3.3" }),
                wired("vmnet1", { "172.16.5.1" }, "VMware Network Adapter VMnet1"), wired("eth0", { "192.168.1.5" }) },
            { "192.168.1." } },
        PrefixCase { "every_real_network", { wired("eth0", { "10.0.0.4" }), wifi("wlan0", { "192.168.1.9" }) },
            { "10.0.0.", "192.168.1." } },
        PrefixCase { "only_a_bridge_still_answers", { wired("docker0", { "172.17.0.1" }) }, { "172.17.0." } },
        PrefixCase { "loopback_and_down_skipped",
            { FakeNetworkInfo::interface("lo", Type::Loopback, { "127.0.0.1" }, "", kLoopback),
                wired("eth0", { "10.0.0.4" }, "", kDown) },
            {} }),
    CaseLabel());

TEST_F(NetworkTest, ReceiverOnAnyRealNetworkIsLocal)
{
    fake->setInterfaces(
        { wired("docker0", { "172.17.0.1" }), wired("eth0", { "10.0.0.4" }), wifi("wlan0", { "192.168.1.9" }) });

    EXPECT_TRUE(NetWorkManager::isOnLocalNetwork("10.0.0.77"));
    EXPECT_TRUE(NetWorkManager::isOnLocalNetwork("192.168.1.20"));
    EXPECT_FALSE(NetWorkManager::isOnLocalNetwork("172.17.0.2"));
    EXPECT_FALSE(NetWorkManager::isOnLocalNetwork("192.168.2.20"));
    // A three-part text is not local even though 10.0.0 starts the eth0 prefix.
    EXPECT_FALSE(NetWorkManager::isOnLocalNetwork("10.0.0"));
}

// One poll step per entry: (interfaces present?, what the poll emits or nothing).
struct PollStep
{
    // online picks a one-interface table or an empty one. If emits is set, that doChecking call
    // must emit wifiStateChanged exactly once, and connected and name are checked against its two
    // arguments.
    bool online;
    bool emits;
    bool connected;
    QString name;
};

void PrintTo(const PollStep& c, std::ostream* out)
{
    *out << (c.online ? "online" : "offline");
}

class WifiPoll : public NetworkTest, public testing::WithParamInterface<std::vector<PollStep>>
{
};

TEST_P(WifiPoll, EmitsByTheLastStateRule)
{
    WifiChecker checker;
    QSignalSpy spy(&checker, &WifiChecker::wifiStateChanged);
    int step = 0;
    for (const PollStep& s : GetParam()) {
        fake->setInterfaces(s.online ? QList<NetworkInterfaceRecord> { wired("eth0", { "10.0.0.4" }) }
                                     : QList<NetworkInterfaceRecord> {});
        // Cleared before every poll so the count covers only this doChecking call.
        spy.clear();
        checker.doChecking();
        // ASSERT stops the test on a wrong count, so the at(0) reads below run only when exactly
        // one emission was recorded.
        ASSERT_EQ(spy.count(), s.emits ? 1 : 0) << "step " << step;
        if (s.emits) {
            EXPECT_EQ(spy.at(0).at(0).toBool(), s.connected) << "step " << step;
            EXPECT_EQ(spy.at(0).at(1).toString(), s.name) << "step " << step;
        }
        ++step;
    }
}

// First sequence: online emits (true, eth0). The first offline poll stays silent, the second emits
// (false, ""), and going back online emits at once. The second sequence shows the same one-poll
// delay before an offline report from a cold start.
INSTANTIATE_TEST_SUITE_P(Sequences, WifiPoll,
    testing::Values(std::vector<PollStep> { { true, true, true, "eth0" }, { false, false, false, "" },
                        { false, true, false, "" }, { true, true, true, "eth0" } },
        // Starting without a network: reported from the second poll on.
        std::vector<PollStep> { { false, false, false, "" }, { false, true, false, "" }, { false, true, false, "" } }));

// One poll each: the table (and Wi-Fi name) the system shows, and what that poll tells, in order.
struct TablePoll
{
    QList<NetworkInterfaceRecord> interfaces;
    QString wifiName;
    // Every signal text that poll must produce, in emission order.
    QStringList heard;
};

struct TableCase
{
    const char* label;
    std::vector<TablePoll> polls;
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.label;
}

class TableWatch : public NetworkTest, public testing::WithParamInterface<TableCase>
{
};

TEST_P(TableWatch, ChangeComesBeforeThatPollsWifiReport)
{
    WifiChecker checker;
    QStringList heard;
    // doChecking is called on this thread, so with default connections both lambdas run before it
    // returns and heard is complete when compared.
    QObject::connect(&checker, &WifiChecker::interfacesChanged, [&] { heard << "changed"; });
    QObject::connect(&checker, &WifiChecker::wifiStateChanged,
        [&](bool connected, const QString& name) { heard << QString("wifi %1 %2").arg(connected).arg(name); });
    int poll = 0;
    for (const TablePoll& p : GetParam().polls) {
        fake->setInterfaces(p.interfaces);
        // The name is set on every poll, even when it is unchanged, so a case can change the name
        // alone while keeping the table.
        fake->setWifiName("wlan0", p.wifiName);
        heard.clear();
        checker.doChecking();
        EXPECT_EQ(heard, p.heard) << "poll " << poll;
        ++poll;
    }
}

const QList<NetworkInterfaceRecord> kOffice { wifi("wlan0", { "192.168.1.9" }) };

// Expected: the first poll reports Wi-Fi without "changed" because it sets the baseline. Losing
// the address gives "changed" with no Wi-Fi report. A name change over the same table reports the
// new name without "changed". A new address, or an added down adapter, counts as a table change,
// and in each case "changed" precedes that poll's Wi-Fi report.
INSTANTIATE_TEST_SUITE_P(Sequences, TableWatch,
    testing::Values(TableCase { "first_poll_is_the_baseline",
                        { { kOffice, "Office", { "wifi 1 Office" } }, { kOffice, "Office", { "wifi 1 Office" } } } },
        TableCase { "only_address_lost_then_back",
            { { kOffice, "Office", { "wifi 1 Office" } }, { { wifi("wlan0", {}) }, "Office", { "changed" } },
                { kOffice, "Office", { "changed", "wifi 1 Office" } } } },
        TableCase { "name_only_change_is_no_table_change",
            { { kOffice, "Office", { "wifi 1 Office" } }, { kOffice, "Lab", { "wifi 1 Lab" } } } },
        TableCase { "other_address_and_interface_down",
            { { kOffice, "Office", { "wifi 1 Office" } },
                { { wifi("wlan0", { "192.168.7.2" }) }, "Office", { "changed", "wifi 1 Office" } },
                { { wired("eth0", { "10.0.0.4" }, "", kDown), wifi("wlan0", { "192.168.7.2" }) }, "Office",
                    { "changed", "wifi 1 Office" } } } }),
    CaseLabel());

TEST_F(NetworkTest, TableChangeReachesTheMainThreadAsConfigurationChangeFirst)
{
    fake->setInterfaces(kOffice);
    fake->setWifiName("wlan0", "Office");
    NetWorkManager manager;
    // A short interval keeps the waits below to a few polls.
    manager.setPollIntervalMs(50);
    QStringList heard;
    QObject::connect(&manager, &NetWorkManager::signNetWorkChanged, [&] {
        // The checker's work may run elsewhere, but this slot must be invoked on the manager's own
        // thread.
        EXPECT_EQ(QThread::currentThread(), manager.thread());
        heard << "changed";
    });
    QObject::connect(&manager, &NetWorkManager::signWifiStateChanged,
        [&](bool connected, const QString& name) { heard << QString("wifi %1 %2").arg(connected).arg(name); });
    manager.initWifiChecker();
    // Waiting for the first report makes the table change below a change against an established
    // baseline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 5000));

    // Table first, then the name: a poll may see the new table with the old name, never the reverse.
    fake->setInterfaces({ wifi("wlan0", { "192.168.7.2" }) });
    fake->setWifiName("wlan0", "Lab");
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.contains("wifi 1 Lab"); }, 5000));
    // Exactly one "changed" must appear, before the Lab report, and the entry right after it must
    // be a Wi-Fi report, which may still carry the old name.
    const int change = heard.indexOf("changed");
    ASSERT_GE(change, 0) << heard.join(", ").toStdString();
    EXPECT_EQ(heard.count("changed"), 1);
    EXPECT_LT(change, heard.indexOf("wifi 1 Lab"));
    EXPECT_TRUE(heard.value(change + 1).startsWith("wifi 1 ")) << heard.join(", ").toStdString();
}

TEST_F(NetworkTest, ConnectedNeedsARunningWiredOrWifiAddress)
{
    WifiChecker checker;
    fake->setInterfaces({ wired("eth0", { "127.0.0.1" }), wired("eth1", { "10.0.0.4" }, "", kDown),
        FakeNetworkInfo::interface("tun0", Type::Virtual, { "10.8.0.2" }) });
    EXPECT_FALSE(checker.checkNetworkConnection());

    // A Wi-Fi adapter whose only address is an IPv6 link-local one still counts as connected.
    fake->setInterfaces({ wifi("wlan0", { "fe80::1" }) });
    EXPECT_TRUE(checker.checkNetworkConnection());
}

TEST_F(NetworkTest, WatcherReportsAtStartAndStopsWithTheManager)
{
    fake->setInterfaces({ wifi("wlan0", { "192.168.1.9" }) });
    fake->setWifiName("wlan0", "Office");
    auto manager = std::make_unique<NetWorkManager>();
    QSignalSpy spy(manager.get(), &NetWorkManager::signWifiStateChanged);

    manager->initWifiChecker();
    // The first report can arrive before wait() starts listening, so an entry already in the spy
    // is accepted.
    ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(spy.at(0).at(1).toString(), "Office");

    // findChild finds the thread as a QObject child of the manager. QPointer turns null when that
    // object is deleted, so the check after reset shows that destroying the manager destroys its
    // worker thread.
    QPointer<QThread> thread = manager->findChild<QThread*>();
    ASSERT_TRUE(thread);
    manager.reset();
    EXPECT_TRUE(thread.isNull());
}

} // namespace
