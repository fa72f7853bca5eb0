// The Linux desktop launcher starts real programs, and the service addresses follow the environment.
#include "platform/ServiceAddress.h"
#include "platform/desktop/linux/LinuxDesktopLauncher.h"
#include "support/CaseLabel.h"
#include "support/StandIn.h"
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(LinuxDesktopLauncher, StartsAProgramInItsFolderWithArgumentsAsGiven)
{
    QTemporaryDir folder;
    const QString out = folder.filePath("out");
    LinuxDesktopLauncher launcher;
    // Each argument arrives whole and unread by any shell.
    const QStringList arguments { "-c", "printf '%s|%s|%s' \"$PWD\" \"$1\" \"$2\" >\"$0\"", out, "two words",
        "$(touch X)" };
    // sh gets out as $0 and the next two arguments as $1 and $2; the file must read the working
    // folder, "two words" and the literal "$(touch X)", and no file X may appear, so no shell read
    // the arguments.
    ASSERT_TRUE(launcher.startDetached("sh", arguments, folder.path()));
    // The program runs detached, so the test polls up to 10 s for its output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), folder.path() + "|two words|$(touch X)");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("X")));

    // A program that does not exist gives false.
    EXPECT_FALSE(launcher.startDetached(folder.filePath("no-such-program"), {}, folder.path()));
}

[[maybe_unused]] const bool kOpenerFirstOnPath = StandInOpener::putFolderFirstOnPath();

struct FolderCase
{
    std::string label;
    const char* interpreter;
    const char* end;
    bool starts;
    bool opened;
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.label;
}

class OpenFolder : public testing::TestWithParam<FolderCase>
{
};

// The opener's own verdict, not just its start, is what the caller hears.
TEST_P(OpenFolder, ReportsWhetherTheOpenerShowedIt)
{
    const FolderCase& c = GetParam();
    StandInOpener opener(c.end, c.interpreter);
    ASSERT_TRUE(opener.isReady());
    QTemporaryDir folder;
    // The space and '#' in the folder name mean the opener must receive the encoded URL, not a
    // plain path.
    const QUrl url = QUrl::fromLocalFile(folder.filePath("log folder #1"));
    QObject context;
    QList<bool> reports;
    LinuxDesktopLauncher().openFolder(url, &context, [&](bool opened) { reports << opened; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 10000));
    // Exactly one report, matching the opener's exit: exit 0 is true, exit 3 or a crash is false.
    EXPECT_EQ(reports, QList<bool> { c.opened });
    if (c.starts) {
        EXPECT_EQ(opener.arguments(), QStringList { QString::fromUtf8(url.toEncoded()) });
    } else {
        EXPECT_FALSE(opener.hasRun());
    }
}

// A missing interpreter means the opener never starts, which is also reported as false.
INSTANTIATE_TEST_SUITE_P(Openers, OpenFolder,
    testing::Values(FolderCase { "Shows", "/bin/sh", "exit 0", true, true },
        FolderCase { "NoFileManager", "/bin/sh", "exit 3", true, false },
        FolderCase { "Crashes", "/bin/sh", "kill -SEGV $$", true, false },
        FolderCase { "CannotStart", "/no/such/interpreter", "exit 0", false, false }),
    CaseLabel());
// In the real environment from the start, while the process has one thread.
[[maybe_unused]] const bool kProbeInEnvironment = qputenv("OSTREVA_PROBE_URL", " http://127.0.0.1:9/real ");

TEST(ServiceAddress, EnvironmentWinsOverTheEmptyBuildDefault)
{
    // The environment value is returned with its spaces trimmed.
    EXPECT_EQ(ServiceAddress::of(ServiceAddress::Probe), "http://127.0.0.1:9/real");
    for (const auto service : { ServiceAddress::Update, ServiceAddress::Website, ServiceAddress::Probe }) {
        const char* variable = ServiceAddress::variableName(service);
        // With the variable unset for the StandIn's scope, each address falls back to the build
        // default, an empty string.
        StandIn standIn(variable, std::nullopt);
        EXPECT_EQ(ServiceAddress::of(service), "") << variable;
        standIn.set(" http://127.0.0.1:8080/base ");
        EXPECT_EQ(ServiceAddress::of(service), "http://127.0.0.1:8080/base") << variable;
    }
    // Leaving each StandIn restores the variable, so the real Probe value returns.
    EXPECT_EQ(ServiceAddress::of(ServiceAddress::Probe), "http://127.0.0.1:9/real");
    EXPECT_STREQ(ServiceAddress::variableName(ServiceAddress::Update), "OSTREVA_UPDATE_URL");
    EXPECT_STREQ(ServiceAddress::variableName(ServiceAddress::Website), "OSTREVA_WEBSITE_URL");
    EXPECT_STREQ(ServiceAddress::variableName(ServiceAddress::Probe), "OSTREVA_PROBE_URL");
}

} // namespace
