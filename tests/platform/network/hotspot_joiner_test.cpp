// The hotspot join through a stand-in nmcli: the three runs with whole arguments, the outcome of the last one,
// the time limit, and the pass phrase kept out of every argument list and gone afterwards.
#include "platform/network/linux/NmcliHotspotJoiner.h"
#include "support/CaseLabel.h"
#include "support/StubNmcli.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kName = "Room \"A\" 1";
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
    EXPECT_EQ(runs[0], (QStringList { "connection", "delete", "id", kName }));
    EXPECT_EQ(runs[1],
        (QStringList { "connection", "add", "type", "wifi", "con-name", kName, "ssid", kName, "wifi-sec.key-mgmt",
            "wpa-psk", "connection.autoconnect", "yes" }));
    EXPECT_EQ(
        runs[2], (QStringList { "--wait", "5", "connection", "up", "id", kName, "passwd-file", nmcli.secretPath() }));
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

} // namespace
