// The window's network watch on a made-up interface table with a loopback probe: what a configuration change
// tells the update manager, when the network counts as lost, and that a change during a probe waits its turn.
#include "UpdateWindowFixture.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "services/NetWorkManager.h"
#include "support/CaseLabel.h"

#include <QStackedWidget>
#include <QTcpServer>
#include <optional>
#include <ostream>

namespace {

const QString kProbePath = "/generate_204";

NetworkInterfaceRecord wifi(const QStringList& addresses)
{
    return FakeNetworkInfo::interface("wlan0", QNetworkInterface::Wifi, addresses);
}

class WatchFixture : public UpdateWindowFixture
{
protected:
    Options options() const override
    {
        Options o = UpdateWindowFixture::options();
        o.interfaces = { wifi({ "127.0.0.5" }) };
        o.wifiNames = { { "wlan0", "Office" } };
        return o;
    }

    void SetUp() override
    {
        UpdateWindowFixture::SetUp();
        setUpdateService(false);
    }

    // The window is up and has taken the watcher's first report.
    void startWatching()
    {
        ASSERT_TRUE(startShell());
        ASSERT_TRUE(waitExposed());
        manager = window()->findChild<NetWorkManager*>();
        ASSERT_NE(manager, nullptr);
        QSignalSpy reports(manager, &NetWorkManager::signWifiStateChanged);
        ASSERT_TRUE(reports.count() > 0 || reports.wait(kWaitMs));
        QCoreApplication::sendPostedEvents();
    }

    // A configuration change as the watcher reports it; returns the network-change reports it gave the update
    // manager before it returned (an empty error text each).
    int reportChange()
    {
        QSignalSpy errors(UpdateManager::getInstance(), &UpdateManager::errorOccurred);
        emit manager->signNetWorkChanged(QNetworkConfiguration());
        int count = 0;
        for (const QList<QVariant>& error : errors) {
            EXPECT_TRUE(error.at(0).toString().isEmpty());
            ++count;
        }
        return count;
    }

    void useProbe(const QUrl& url) { ProgramEnvironment::standIn("OSTREVA_PROBE_URL", url.toEncoded().toStdString()); }

    int probeCount() const
    {
        int count = 0;
        for (const LoopbackHttpServer::Request& request : server.requests()) {
            count += request.path == kProbePath ? 1 : 0;
        }
        return count;
    }

    QWidget* currentPage() { return find<QStackedWidget>("pages")->currentWidget(); }

    NetWorkManager* manager = nullptr;
};

enum class Probe { None, Answers, Refused };

struct ChangeCase
{
    const char* label;
    QList<NetworkInterfaceRecord> interfaces;
    QString wifiName;
    Probe probe;
    // Reports to the update manager: one for a new name, one for a change of usability.
    int reports;
    int probes;
    const char* page;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.label;
}

class ConfigurationChange : public WatchFixture, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ConfigurationChange, TellsTheUpdateManagerAndShowsThePage)
{
    const ChangeCase& c = GetParam();
    startWatching();
    if (c.probe == Probe::Answers) {
        server.setRoute(kProbePath, { 204, "text/plain", "" });
        useProbe(server.url(kProbePath));
    } else if (c.probe == Probe::Refused) {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        useProbe(QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(kProbePath)));
    }
    m_network->setInterfaces(c.interfaces);
    m_network->setWifiName("wlan0", c.wifiName);

    EXPECT_EQ(reportChange(), c.reports);
    EXPECT_EQ(probeCount(), c.probes);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(currentPage(), find(c.page));
}

const QList<NetworkInterfaceRecord> kOffice { wifi({ "127.0.0.5" }) };

INSTANTIATE_TEST_SUITE_P(Changes, ConfigurationChange,
    testing::Values(ChangeCase { "nothing_changed", kOffice, "Office", Probe::None, 0, 0, "connectPage" },
        ChangeCase { "name_only_keeps_the_network", kOffice, "Lab", Probe::None, 1, 0, "connectPage" },
        ChangeCase { "probe_answers", kOffice, "Office", Probe::Answers, 0, 1, "connectPage" },
        // The address is still there: the connect page stays, but the network counts as lost.
        ChangeCase { "probe_refused", kOffice, "Office", Probe::Refused, 1, 0, "connectPage" },
        ChangeCase { "only_address_lost", { wifi({}) }, "Office", Probe::Answers, 2, 0, "noNetworkPage" },
        ChangeCase { "only_a_bridge_left",
            { FakeNetworkInfo::interface("docker0", QNetworkInterface::Ethernet, { "172.17.0.1" }) }, "", Probe::None,
            2, 0, "noNetworkPage" }),
    CaseLabel());

TEST_F(WatchFixture, ChangeDuringAProbeIsCheckedOnceAfterIt)
{
    startWatching();
    LoopbackHttpServer::Route held;
    held.hold = true;
    server.setRoute(kProbePath, held);
    useProbe(server.url(kProbePath));

    // Runs inside the probe's own loop: a second change while the first probe is held, then the answer.
    int probesDuringHold = -1;
    auto* step = new QTimer(qApp);
    QObject::connect(step, &QTimer::timeout, [&] {
        if (server.heldCount() != 1) {
            return;
        }
        if (probesDuringHold < 0) {
            emit manager->signNetWorkChanged(QNetworkConfiguration());
            probesDuringHold = probeCount();
        }
        server.releaseHeld();
    });
    step->start(10);
    reportChange();

    EXPECT_EQ(probesDuringHold, 1);
    // The second check ran after the first, with a probe of its own.
    EXPECT_EQ(probeCount(), 2);
    delete step;
}

TEST_F(WatchFixture, DuringAHotspotJoinOnlyTheUpdateManagerHears)
{
    startWatching();
    server.setRoute(kProbePath, { 204, "text/plain", "" });
    useProbe(server.url(kProbePath));
    emit window()->connectDeviceWidget()->aboutToConnectHotspot();

    m_network->setInterfaces({ wifi({}) });
    m_network->setWifiName("wlan0", "Receiver-Hotspot");
    // The name is not taken over, so every report while joining tells the update manager again.
    EXPECT_EQ(reportChange(), 1);
    EXPECT_EQ(reportChange(), 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(probeCount(), 0);
    EXPECT_EQ(currentPage(), find("connectPage"));
}

} // namespace
