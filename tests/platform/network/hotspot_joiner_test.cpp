// The hotspot join through a stand-in nmcli: the three runs with whole arguments, the outcome of the last one,
// the time limit, the pass phrase kept out of every argument list and gone afterwards, only the program's own
// profiles touched, and names or pass phrases that would add lines to nmcli's input refused.
#include "platform/network/linux/NmcliHotspotJoiner.h"
#include "support/CaseLabel.h"
#include "support/LogCapture.h"
#include "support/StubNmcli.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kName = "Room \"A\" 1";
const QString kProfile = "Ostreva Room \"A\" 1";
const QString kPassphrase = "s3cret phrase";

struct JoinCase
{
    std::string label;
    int upExit;
    bool present;
    bool joined;
};

void PrintTo(const JoinCase& c, std::ostream* out)
{
    *out << c.label;
}

class HotspotJoin : public testing::TestWithParam<JoinCase>
{
};

TEST_P(HotspotJoin, RunsNmcliWithWholeArgumentsAndNoSecretInThem)
{
    const JoinCase& c = GetParam();
    StubNmcli nmcli(c.upExit, c.present);
    // The last step's limit is shortened so the slow case ends soon; the others finish by themselves.
    NmcliHotspotJoiner joiner(NmcliHotspotJoiner::Limits { 2000, 2000, 500 });
    EXPECT_EQ(joiner.join(kName, kPassphrase), c.joined);

    if (!c.present) {
        EXPECT_TRUE(nmcli.runs().isEmpty());
        return;
    }
    const QList<QStringList> runs = nmcli.runs();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0], (QStringList { "connection", "delete", "id", kProfile }));
    EXPECT_EQ(runs[1],
        (QStringList { "connection", "add", "type", "wifi", "con-name", kProfile, "ssid", kName, "wifi-sec.key-mgmt",
            "wpa-psk", "connection.autoconnect", "yes" }));
    EXPECT_EQ(runs[2],
        (QStringList { "--wait", "5", "connection", "up", "id", kProfile, "passwd-file", nmcli.secretPath() }));
    for (const QStringList& run : runs) {
        EXPECT_FALSE(run.join('\t').contains("s3cret")) << run.join(' ').toStdString();
    }
    EXPECT_EQ(nmcli.secretText(), "802-11-wireless-security.psk:s3cret phrase\n");
    EXPECT_EQ(nmcli.secretMode(), "-rw-------");
    EXPECT_FALSE(nmcli.secretPath().isEmpty());
    EXPECT_FALSE(QFile::exists(nmcli.secretPath())) << "the pass-phrase file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Nmcli, HotspotJoin,
    testing::Values(JoinCase { "Joined", 0, true, true }, JoinCase { "Refused", 4, true, false },
        JoinCase { "TooSlow", StubNmcli::kSlow, true, false }, JoinCase { "Absent", 0, false, false }),
    CaseLabel());

// A network named like a profile the user made: only the program's own profile is deleted, added and brought up.
TEST(HotspotProfile, AUsersProfileOfTheSameNameIsNeverTouched)
{
    StubNmcli nmcli;
    NmcliHotspotJoiner joiner(NmcliHotspotJoiner::Limits { 2000, 2000, 2000 });
    EXPECT_TRUE(joiner.join("Wired connection 1", kPassphrase));
    const QList<QStringList> runs = nmcli.runs();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0], (QStringList { "connection", "delete", "id", "Ostreva Wired connection 1" }));
    EXPECT_EQ(
        runs[1].mid(4, 4), (QStringList { "con-name", "Ostreva Wired connection 1", "ssid", "Wired connection 1" }));
    EXPECT_EQ(runs[2].mid(2, 4), (QStringList { "connection", "up", "id", "Ostreva Wired connection 1" }));
    // The network's own name appears only as the network to join, never as a profile to act on.
    for (const QStringList& run : runs) {
        for (int i = 0; i < run.size(); ++i) {
            if (run[i] == "Wired connection 1") {
                EXPECT_EQ(run.value(i - 1), "ssid") << run.join(' ').toStdString();
            }
        }
    }
}

struct RefusedCase
{
    std::string label;
    QString ssid;
    QString passphrase;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.label;
}

class RefusedJoin : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedJoin, RunsNothingWritesNothingAndLogsOnce)
{
    const RefusedCase& c = GetParam();
    StubNmcli nmcli;
    NmcliHotspotJoiner joiner(NmcliHotspotJoiner::Limits { 2000, 2000, 2000 });
    LogCapture log(QtDebugMsg);
    EXPECT_FALSE(joiner.join(c.ssid, c.passphrase));
    EXPECT_TRUE(nmcli.runs().isEmpty());
    EXPECT_TRUE(nmcli.secretPath().isEmpty()) << "a pass-phrase file reached nmcli";
    const std::vector<std::string> records = log.take();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].find("s3cret"), std::string::npos) << records[0];
}

INSTANTIATE_TEST_SUITE_P(Nmcli, RefusedJoin,
    testing::Values(RefusedCase { "LineBreakInPassphrase", kName, "s3cret\n802-1x.password:b" },
        RefusedCase { "CarriageReturnInPassphrase", kName, "s3cret\rpart" },
        RefusedCase { "TabInPassphrase", kName, "s3cret\tpart" },
        RefusedCase { "DeleteInPassphrase", kName, QString("s3cret") + QChar(0x7f) },
        RefusedCase { "NextLineInPassphrase", kName, QString("s3cret") + QChar(0x85) + "x" },
        RefusedCase { "LineBreakInName", "Room\n802-1x.password:b", kPassphrase },
        RefusedCase { "NulInName", QString("Room") + QChar(0) + "1", kPassphrase }),
    CaseLabel());

} // namespace
