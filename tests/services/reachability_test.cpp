// Whether the network counts as usable: the interface walk over made-up tables and the probe against a
// loopback server.
#include "platform/ServiceAddress.h"
#include "services/ReachabilityCheck.h"
#include "support/CaseLabel.h"
#include "support/FakeNetworkInfo.h"
#include "support/LoopbackHttpServer.h"
#include "support/StandIn.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Type = QNetworkInterface::InterfaceType;
// Up plus running is what the walk treats as live; the up_but_not_running case passes IsUp alone
// to show that both flags are needed.
const QNetworkInterface::InterfaceFlags kUpRunning = FakeNetworkInfo::kUpRunning;

// One made-up interface table, a readable case label and whether the walk should find a usable
// interface in it.
struct WalkCase
{
    const char* label;
    QList<NetworkInterfaceRecord> interfaces;
    bool usable;
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.label;
}

class UsableInterface : public testing::TestWithParam<WalkCase>
{
};

// hasUsableInterface works only on the list it is given, so these cases need no installed fake.
TEST_P(UsableInterface, RunningWiredOrWifiWithARealAddress)
{
    EXPECT_EQ(ReachabilityCheck::hasUsableInterface(GetParam().interfaces), GetParam().usable);
}

// Accepted are running Ethernet or Wifi with a non-loopback address, an IPv6 link-local one
// included; rejected are loopback-only, up but not running, other types such as Ppp, and container
// or bridge names whatever their address. A bridge listed first does not end the walk early, and
// an empty table is unusable.
INSTANTIATE_TEST_SUITE_P(Tables, UsableInterface,
    testing::Values(WalkCase { "wired", { FakeNetworkInfo::interface("eth0", Type::Ethernet, { "10.0.0.4" }) }, true },
        WalkCase { "wifi_ipv6_only", { FakeNetworkInfo::interface("wlan0", Type::Wifi, { "fe80::1" }) }, true },
        WalkCase {
            "loopback_address_only", { FakeNetworkInfo::interface("eth0", Type::Ethernet, { "127.0.0.1" }) }, false },
        WalkCase { "up_but_not_running",
            { FakeNetworkInfo::interface("eth0", Type::Ethernet, { "10.0.0.4" }, "", QNetworkInterface::IsUp) },
            false },
        WalkCase { "other_types", { FakeNetworkInfo::interface("ppp0", Type::Ppp, { "10.8.0.2" }) }, false },
        WalkCase { "containers_and_bridges_only",
            { FakeNetworkInfo::interface("docker0", Type::Ethernet, { "172.17.0.1" }),
                FakeNetworkInfo::interface("veth1a2b", Type::Ethernet, { "169.254.1.1" }),
                FakeNetworkInfo::interface("virbr0", Type::Ethernet, { "192.168.122.1" }),
                FakeNetworkInfo::interface("br-5f2a", Type::Ethernet, { "172.18.0.1" }) },
            false },
        WalkCase { "bridge_then_real",
            { FakeNetworkInfo::interface("docker0", Type::Ethernet, { "172.17.0.1" }),
                FakeNetworkInfo::interface("wlan0", Type::Wifi, { "192.168.1.9" }) },
            true },
        WalkCase { "nothing", {}, false }),
    CaseLabel());

// A port on loopback that nothing listens on.
QUrl refusedUrl()
{
    // Listening on port 0 lets the system pick a free loopback port; closing the server right away
    // leaves that port unbound, so connecting to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QString("http://127.0.0.1:%1/generate_204").arg(port));
}

// The answer served at the probe path and the verdict the probe should give for it.
struct ProbeCase
{
    const char* label;
    LoopbackHttpServer::Route route;
    bool usable;
};

void PrintTo(const ProbeCase& c, std::ostream* out)
{
    *out << c.label;
}

// Each case gets its own loopback server, started in SetUp after the proxy is switched off so the
// probe connects straight to it.
class Probe : public testing::TestWithParam<ProbeCase>
{
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(server.start());
    }

    LoopbackHttpServer server;
};

TEST_P(Probe, AnswerDecides)
{
    // The route is bound to the same path the probe requests, so the case's answer is what the
    // probe sees.
    server.setRoute("/generate_204", GetParam().route);
    // Short limit: the held and stalled answers are still running when it passes.
    EXPECT_EQ(ReachabilityCheck::probe(server.url("/generate_204"), 300), GetParam().usable);
    // The network layer sends a GET once more after a silent close.
    EXPECT_GE(server.requestCount(), 1);
}

// Each helper sets one field on a default route: a status, or one behaviour flag that the case
// labels below describe.
LoopbackHttpServer::Route route(int status)
{
    LoopbackHttpServer::Route r;
    r.status = status;
    return r;
}

LoopbackHttpServer::Route held()
{
    LoopbackHttpServer::Route r;
    r.hold = true;
    return r;
}

LoopbackHttpServer::Route stalled()
{
    LoopbackHttpServer::Route r;
    r.stall = true;
    return r;
}

LoopbackHttpServer::Route dropped()
{
    LoopbackHttpServer::Route r;
    r.drop = true;
    return r;
}

// 200 and 204 count as usable, 500 and 404 do not, nor does a connection closed without a reply;
// an answer still in progress when the 300 ms limit passes counts as usable.
INSTANTIATE_TEST_SUITE_P(Answers, Probe,
    testing::Values(ProbeCase { "ok", route(200), true }, ProbeCase { "no_content", route(204), true },
        ProbeCase { "server_error", route(500), false }, ProbeCase { "not_found", route(404), false },
        ProbeCase { "closed_without_a_word", dropped(), false },
        ProbeCase { "still_running_at_the_limit", held(), true },
        ProbeCase { "headers_then_silence", stalled(), true }),
    CaseLabel());

// A refused connection counts as unusable; here the probe runs with its default time limit.
TEST(ProbeRefused, CountsAsUnusable)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    EXPECT_FALSE(ReachabilityCheck::probe(refusedUrl()));
}

class Usable : public testing::Test
{
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        network = FakeNetworkInfo::install();
        network->setInterfaces({ FakeNetworkInfo::interface("eth0", Type::Ethernet, { "127.0.0.5" }) });
        ASSERT_TRUE(server.start());
        server.setRoute("/generate_204", route(204));
    }
    void TearDown() override { FakeNetworkInfo::uninstall(); }

    std::shared_ptr<FakeNetworkInfo> network;
    LoopbackHttpServer server;
    StandIn probeAddress { ServiceAddress::variableName(ServiceAddress::Probe), std::nullopt };
};

// With the probe address set to empty, isUsable answers from the interface walk alone and no
// request reaches the server.
TEST_F(Usable, WithoutAProbeAddressTheWalkDecides)
{
    probeAddress.set("");
    EXPECT_TRUE(ReachabilityCheck::isUsable());
    network->setInterfaces({});
    EXPECT_FALSE(ReachabilityCheck::isUsable());
    EXPECT_EQ(server.requestCount(), 0);
}

// The probe runs only after the walk succeeds: the first call makes one request, the empty table
// adds none, and a refused probe URL makes the network unusable even when an interface is present.
TEST_F(Usable, ProbeOnlyAfterTheWalkFindsAnAddress)
{
    probeAddress.set(server.url("/generate_204").toEncoded().toStdString());
    EXPECT_TRUE(ReachabilityCheck::isUsable());
    EXPECT_EQ(server.requestCount(), 1);

    network->setInterfaces({});
    EXPECT_FALSE(ReachabilityCheck::isUsable());
    EXPECT_EQ(server.requestCount(), 1);

    network->setInterfaces({ FakeNetworkInfo::interface("eth0", Type::Ethernet, { "127.0.0.5" }) });
    probeAddress.set(refusedUrl().toEncoded().toStdString());
    EXPECT_FALSE(ReachabilityCheck::isUsable());
}

} // namespace
