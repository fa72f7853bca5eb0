// The wireless network name from the Linux tools: their output, the fall-back order and the shared time
// limit, with stand-in tools on PATH.
#include "platform/network/linux/LinuxNetworkInfo.h"
#include "platform/network/linux/WifiNameReader.h"
#include "support/CaseLabel.h"
#include "support/QtPrinters.h"
#include "support/StandIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

struct ParseCase
{
    const char* label;
    QString (*parse)(const QByteArray&);
    QByteArray output;
    QString name;
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.label;
}

class ToolOutput : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ToolOutput, NameComesBackWhole)
{
    EXPECT_EQ(GetParam().parse(GetParam().output), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ToolOutput,
    testing::Values(ParseCase { "iwgetid_plain", &WifiNameReader::parseIwgetid, "Office\n", "Office" },
        ParseCase { "iwgetid_colon", &WifiNameReader::parseIwgetid, "Cafe: 2nd floor\n", "Cafe: 2nd floor" },
        ParseCase { "iwgetid_nothing", &WifiNameReader::parseIwgetid, "", "" },
        ParseCase { "nmcli_active_line", &WifiNameReader::parseNmcli, "no:Neighbour\nyes:Cafe\\: 2nd floor\nno:Other\n",
            "Cafe: 2nd floor" },
        ParseCase { "nmcli_backslash", &WifiNameReader::parseNmcli, "yes:back\\\\slash\n", "back\\slash" },
        ParseCase { "nmcli_none_active", &WifiNameReader::parseNmcli, "no:Neighbour\n", "" },
        ParseCase { "iw_link", &WifiNameReader::parseIw,
            "Connected to 00:11:22:33:44:55 (on wlan0)\n\tSSID: a:b:c\n\tfreq: 2412\n", "a:b:c" },
        ParseCase { "iw_escaped_utf8", &WifiNameReader::parseIw, "\tSSID: \\xe4\\xbc\\x9a room\\x5c1\n",
            QString::fromUtf8("\xE4\xBC\x9A room\\1") },
        ParseCase { "iw_not_connected", &WifiNameReader::parseIw, "Not connected.\n", "" }),
    CaseLabel());

// A folder of stand-in tools that becomes the whole PATH for the test, as the program looks tools up.
class StandInTools : public testing::Test
{
protected:
    void SetUp() override { m_path = std::make_unique<StandIn>("PATH", m_tools.path().toStdString()); }
    void TearDown() override { m_path.reset(); }

    // A tool that records its arguments and locale, prints `output` and exits with `status`.
    void tool(const QString& name, const QByteArray& output, int status = 0, bool hang = false)
    {
        QFile file(m_tools.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.write("echo \"$LC_ALL $*\" > \"" + m_tools.filePath(name + ".args").toUtf8() + "\"\n");
        if (hang) {
            file.write("exec /bin/sleep 30\n");
        }
        file.write("printf '%s' '" + output + "'\nexit " + QByteArray::number(status) + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString arguments(const QString& name) const
    {
        QFile file(m_tools.filePath(name + ".args"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

private:
    QTemporaryDir m_tools;
    std::unique_ptr<StandIn> m_path;
};

TEST_F(StandInTools, FirstToolThatNamesTheNetworkWins)
{
    tool("iwgetid", "Office\n");
    tool("nmcli", "yes:Other\n");

    EXPECT_EQ(WifiNameReader::read("wlan0"), "Office");
    EXPECT_EQ(arguments("iwgetid"), "C wlan0 -r");
    EXPECT_EQ(arguments("nmcli"), "");
}

TEST_F(StandInTools, FallsBackInOrder)
{
    tool("iwgetid", "", 255);
    tool("nmcli", "no:Neighbour\n");
    tool("iw", "Connected to 00:11:22:33:44:55 (on wlp2s0)\n\tSSID: Lab: east\n");

    EXPECT_EQ(WifiNameReader::read("wlp2s0"), "Lab: east");
    EXPECT_EQ(arguments("nmcli"), "C -t -f ACTIVE,SSID device wifi list --rescan no ifname wlp2s0");
    EXPECT_EQ(arguments("iw"), "C dev wlp2s0 link");
}

TEST_F(StandInTools, NothingInstalledGivesEmpty)
{
    EXPECT_EQ(WifiNameReader::read("wlan0"), "");
    EXPECT_EQ(WifiNameReader::read(""), "");
}

TEST_F(StandInTools, AHangingToolUsesUpOneSharedLimit)
{
    tool("iwgetid", "", 0, true);
    tool("nmcli", "", 0, true);
    tool("iw", "\tSSID: late\n");

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(WifiNameReader::read("wlan0"), "");
    // The limit holds for all three tools together (generous margin for a loaded machine).
    EXPECT_LT(elapsed.elapsed(), WifiNameReader::kTimeLimitMs + 1500);
    EXPECT_EQ(arguments("iw"), "");
}

TEST_F(StandInTools, AStopRequestEndsTheWaitEarly)
{
    tool("iwgetid", "", 0, true);
    QThread* thread = QThread::create([] { WifiNameReader::read("wlan0", 60000); });
    thread->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arguments("iwgetid").isEmpty(); }, 5000));

    thread->requestInterruption();
    EXPECT_TRUE(thread->wait(WifiNameReader::kTimeLimitMs));
    delete thread;
}

struct SysfsCase
{
    const char* name; // %ROOT% stands for the fake sysfs folder's own name
    QNetworkInterface::InterfaceType qtType;
    QNetworkInterface::InterfaceType type;
};

// The name and the type Qt gave: one name is tried under two types.
void PrintTo(const SysfsCase& c, std::ostream* out)
{
    *out << c.name << " as type " << int(c.qtType);
}

class WirelessBySysfs : public testing::TestWithParam<SysfsCase>
{
};

TEST_P(WirelessBySysfs, TypeRefined)
{
    QTemporaryDir root;
    for (const char* device : { "wlan0", "wlp2s0", "eth0" }) {
        ASSERT_TRUE(QDir(root.path()).mkpath(device));
    }
    ASSERT_TRUE(QDir(root.filePath("wlan0")).mkdir("wireless"));
    ASSERT_TRUE(QDir(root.filePath("wlp2s0")).mkdir("phy80211"));

    const QString name = QString(GetParam().name).replace("%ROOT%", QFileInfo(root.path()).fileName());
    EXPECT_EQ(LinuxNetworkInfo::refinedType(name, GetParam().qtType, root.path()), GetParam().type)
        << name.toStdString();
}

using T = QNetworkInterface;
INSTANTIATE_TEST_SUITE_P(Devices, WirelessBySysfs,
    testing::Values(SysfsCase { "wlan0", T::Ethernet, T::Wifi }, SysfsCase { "wlp2s0", T::Unknown, T::Wifi },
        SysfsCase { "eth0", T::Ethernet, T::Ethernet }, SysfsCase { "wlan0", T::Loopback, T::Loopback },
        SysfsCase { "", T::Ethernet, T::Ethernet }, SysfsCase { "../%ROOT%/wlan0", T::Ethernet, T::Ethernet }));

TEST(LinuxNetworkInfoTest, SystemInterfacesIncludeLoopback)
{
    bool loopback = false;
    for (const NetworkInterfaceRecord& interface : LinuxNetworkInfo().allInterfaces()) {
        if (interface.has(QNetworkInterface::IsLoopBack)) {
            loopback = interface.addresses.contains(QHostAddress(QHostAddress::LocalHost));
        }
    }
    EXPECT_TRUE(loopback);
}

} // namespace
