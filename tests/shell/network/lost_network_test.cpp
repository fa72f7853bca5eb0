// Losing the network while the program runs on the simulated receivers: the found receivers go with it and come
// back from discovery, and a connection ends on the no-network page also when only container adapters are left.
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connected/ConnectedWidget.h"
#include "services/NetWorkManager.h"
#include "support/ConnectedShellFixture.h"
#include "support/QtPrinters.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

constexpr int kPollsMs = 20000;

NetworkInterfaceRecord docker()
{
    return FakeNetworkInfo::interface("docker0", QNetworkInterface::Ethernet, { "172.17.0.1" });
}

QWidget* shownPage(MainWindow* window)
{
    return window->findChild<QStackedWidget*>("pages")->currentWidget();
}

// What "Available devices" shows: the names of its rows, top first.
QStringList availableNames(ConnectDeviceWidget* page)
{
    QStringList names;
    QListWidget* list = page->availableList();
    for (int i = 0; i < list->count(); ++i) {
        if (auto* row = qobject_cast<CustomListItem*>(list->itemWidget(list->item(i)))) {
            names << QString::fromStdString(row->getDevice().name);
        }
    }
    return names;
}

class LostNetwork : public ShellFixture
{
protected:
    Options options() const override { return simOnLoopback(); }

    ConnectDeviceWidget* page() const { return window()->connectDeviceWidget(); }
    // Waits until the window has taken `count` more reports of the Wi-Fi watcher.
    bool waitForReports(int count)
    {
        QSignalSpy reports(window()->findChild<NetWorkManager*>(), &NetWorkManager::signWifiStateChanged);
        return waitUntil([&] { return reports.count() >= count; }, kPollsMs);
    }
};

TEST_F(LostNetwork, FoundReceiversGoWithTheNetworkAndComeBackWithIt)
{
    ASSERT_NE(ShellConnect::rowOf(window(), *simHub(), simHub()->receivers().front().port), nullptr);
    ASSERT_TRUE(availableNames(page()).contains("Sim Board"));

    m_network->setInterfaces({});
    ASSERT_TRUE(waitUntil([&] { return shownPage(window()) == find("noNetworkPage"); }, kPollsMs));
    EXPECT_TRUE(waitUntil([&] { return availableNames(page()).isEmpty() && page()->availableRows().isEmpty(); }))
        << availableNames(page()).join(", ").toStdString();
    // Nothing is listed again while the network stays away.
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(availableNames(page()), QStringList());

    m_network->setInterfaces({ loopbackEthernet() });
    ASSERT_TRUE(waitUntil([&] { return shownPage(window()) == find("connectPage"); }, kPollsMs));
    EXPECT_TRUE(waitUntil([&] { return availableNames(page()).contains("Sim Board"); }))
        << availableNames(page()).join(", ").toStdString();
}

class ConnectedThenOnlyContainers : public ConnectedShellFixture
{
};

TEST_F(ConnectedThenOnlyContainers, EndsTheConnectionOnTheNoNetworkPage)
{
    m_network->setInterfaces({ docker() });
    ASSERT_TRUE(waitUntil([&] { return receivedCount("zktclient", "disconnect") == 1; }, kPollsMs));
    ASSERT_TRUE(waitUntil([&] { return !window()->connectedWidget()->isVisible(); }));
    // The watcher's later reports see no network either.
    QSignalSpy reports(window()->findChild<NetWorkManager*>(), &NetWorkManager::signWifiStateChanged);
    ASSERT_TRUE(waitUntil([&] { return reports.count() >= 1; }, kPollsMs));
    EXPECT_EQ(shownPage(window()), find("noNetworkPage"));
    EXPECT_FALSE(simHub()->receiver(port).connected);
    EXPECT_EQ(window()->networkName(), "");
}

} // namespace
