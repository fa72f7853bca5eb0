// The install script run directly, as the detached step runs it once the program has quit, and the
// installer that checks packages and starts that step.
#include "PackageFixture.h"
#include "platform/update/linux/TarPackageInstaller.h"
#include "support/FakeDesktopLauncher.h"
#include "support/HostilePackage.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace package_fixture;

namespace {

// Bounds both the wait for bash to finish and the wait for the restarted program's marker line.
constexpr int kWaitMs = 20000;
// kOld is the version of the installation made before each test, kNew that of the package the
// script is told to install.
const QString kOld = "2.0.1.9";
const QString kNew = "2.0.2.0";

// A process id that no longer runs.
qint64 deadPid()
{
    // Runs `true` to its end and takes its id; when processId() reports 0 for the finished
    // process, 999999 is used instead, so the script finds no running program to wait for.
    QProcess process;
    process.start("true", QStringList());
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

class InstallScript : public ::testing::Test
{
protected:
    // parent is set before install because install is built from it; the script is written from
    // TarPackageInstaller::script() as an executable file into its own folder.
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(scriptDir.filePath("install_update.sh"), TarPackageInstaller::script(), true));
        parent = work.filePath("apps");
        install = parent + "/ostreva";
        package = work.filePath("ostreva-2.0.2.0-linux-x86_64.tar.gz");
        ASSERT_TRUE(makeInstallation(install, kOld));
    }

    // Runs the script to its end; true when it said it installed.
    bool runScript(qint64 pid, int waitSeconds = 5, const QString& version = kNew)
    {
        // The arguments go in the same order the Installer test expects the launcher to get them:
        // pid, wait seconds, package, install folder, program name and expected version.
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // OSTREVA_TEST_MARKER tells the program the script starts where to write its line, which
        // started() then reads.
        environment.insert("OSTREVA_TEST_MARKER", marker());
        bash.setProcessEnvironment(environment);
        bash.setWorkingDirectory(parent);
        bash.start("bash",
            { scriptDir.filePath("install_update.sh"), QString::number(pid), QString::number(waitSeconds), package,
                install, kProgram, version });
        EXPECT_TRUE(bash.waitForFinished(kWaitMs));
        // Exit code 0 is taken as "installed"; every refusal and the still-running case expect
        // non-zero.
        return bash.exitCode() == 0;
    }

    QString marker() const { return markerDir.filePath("started"); }
    // The line the restarted program wrote, once it wrote one.
    QString started()
    {
        (void)QTest::qWaitFor([this] { return QFileInfo(marker()).size() > 0; }, kWaitMs);
        return QString::fromUtf8(readFile(marker())).trimmed();
    }
    QStringList parentEntries() const
    {
        // Hidden entries are listed too, so a staging or old copy left beside the installation
        // shows up.
        return QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The script, its log and the marker live in folders apart from `work`, so parentEntries()
    // sees only what the script leaves beside the installation.
    QTemporaryDir work;
    QTemporaryDir scriptDir;
    QTemporaryDir markerDir;
    QString parent;
    QString install;
    QString package;
};

TEST_F(InstallScript, SwapsInTheNewCopyKeepsTheLogAndStartsIt)
{
    ASSERT_TRUE(makePackage(package, kNew));
    // A dead pid lets the script go ahead at once; the marker line then names the new version and
    // the same install path.
    ASSERT_TRUE(runScript(deadPid()));
    EXPECT_EQ(started(), "version=" + kNew + " " + install);
    EXPECT_EQ(readFile(install + "/package.txt"), "version=2.0.2.0\nexecutable=ostreva\n");
    EXPECT_EQ(readFile(install + "/log/old.log"), "earlier run\n");
    // No staging or old copy left beside it.
    EXPECT_EQ(parentEntries(), QStringList { "ostreva" });
    // The script keeps its log beside itself in scriptDir, where this finds its "installed" line.
    EXPECT_NE(readFile(scriptDir.filePath("install_update.log")).indexOf("installed 2.0.2.0"), -1);
}

// One refusal case: `expected` stays kNew except where a case wants a package whose own version
// differs from what the script is told.
struct BadPackage
{
    const char* label;
    // Makes the package at the path; the version the script is told to expect.
    std::function<bool(const QString&)> make;
    QString expected = kNew;
};

void PrintTo(const BadPackage& c, std::ostream* out)
{
    *out << c.label;
}

// Uses the InstallScript fixture with each BadPackage as the parameter.
class RefusedPackage : public InstallScript, public ::testing::WithParamInterface<BadPackage>
{
};

TEST_P(RefusedPackage, LeavesTheOldCopyAndStartsIt)
{
    ASSERT_TRUE(GetParam().make(package));
    const auto before = snapshot(install);
    // Refusal means non-zero exit, the old copy restarted, its files unchanged byte for byte and
    // nothing left beside it.
    EXPECT_FALSE(runScript(deadPid(), 5, GetParam().expected));
    EXPECT_EQ(started(), "version=" + kOld + " " + install);
    EXPECT_EQ(snapshot(install), before);
    EXPECT_EQ(parentEntries(), QStringList { "ostreva" });
}

// Builds a whole package in a folder of its own and keeps its first half, for example 5000 of
// 10000 bytes; it fails when the whole package could not be made.
bool truncated(const QString& out)
{
    QTemporaryDir work;
    const QString whole = work.filePath("whole.tar.gz");
    const QByteArray bytes = makePackage(whole, kNew) ? readFile(whole) : QByteArray();
    return !bytes.isEmpty() && writeFile(out, bytes.left(bytes.size() / 2));
}

// Every way a package is bad; the installer's check reads no version, the script does.
std::vector<BadPackage> badPackages()
{
    // Each case writes its package to `out`; the makeOddPackage callbacks add files under the
    // packing root and extra tar arguments.
    return { BadPackage { "truncated", truncated },
        BadPackage { "corrupt", [](const QString& out) { return writeFile(out, QByteArray(4096, '\x1f')); } },
        BadPackage { "wrong_version", [](const QString& out) { return makePackage(out, "2.0.3.0"); } },
        BadPackage { "parent_step",
            [](const QString& out) {
                return makeOddPackage(out, kNew, [](const QString& root, QStringList& args) {
                    writeFile(root + "/evil", "x");
                    // -P with the --transform stores the extra file under the name
                    // ostreva/../evil, an entry whose path climbs out of the top folder.
                    args << "-P"
                         << "--transform"
                         << "s,^evil$,ostreva/../evil,"
                         << "ostreva"
                         << "evil";
                });
            } },
        BadPackage { "link",
            [](const QString& out) {
                return makeOddPackage(
                    out, kNew, [](const QString& root, QStringList&) { QFile::link("/etc", root + "/ostreva/etc"); });
            } },
        BadPackage { "outside_top",
            [](const QString& out) {
                return makeOddPackage(out, kNew, [](const QString& root, QStringList& args) {
                    // Puts a file at the top level beside the ostreva folder.
                    writeFile(root + "/stray", "x");
                    args << "ostreva"
                         << "stray";
                });
            } },
        BadPackage { "no_executable", [](const QString& out) {
                        return makeOddPackage(out, kNew,
                            [](const QString& root, QStringList&) { QFile::remove(root + "/ostreva/ostreva"); });
                    } } };
}

// Each instance is named by its label.
INSTANTIATE_TEST_SUITE_P(InstallScript, RefusedPackage, ::testing::ValuesIn(badPackages()),
    [](const testing::TestParamInfo<BadPackage>& info) { return std::string(info.param.label); });

TEST_F(InstallScript, LeavesEverythingWhileTheProgramStillRuns)
{
    ASSERT_TRUE(makePackage(package, kNew));
    const auto before = snapshot(install);
    // The pid is this test process, which is still running, and the wait is 1 second, so the
    // script gives up quickly and starts nothing.
    EXPECT_FALSE(runScript(QCoreApplication::applicationPid(), 1));
    EXPECT_EQ(snapshot(install), before);
    EXPECT_EQ(parentEntries(), QStringList { "ostreva" });
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(InstallScript, TakesHostileNamesAsPlainText)
{
    // Each name mixes quotes, $(...), backticks or a newline with `touch X`; an X appearing in the
    // parent or script folder would show that a name was run as shell text.
    const QStringList names = { "quote\"d", "dollar $(touch X)", "back `touch X` quote", "new\nline $(touch X)" };
    for (const QString& name : names) {
        // Cleared each round so started() reads this round's line and not the one before.
        QFile::remove(marker());
        parent = work.filePath(name);
        install = parent + "/" + name + " app";
        package = parent + "/" + name + ".tar.gz";
        ASSERT_TRUE(makeInstallation(install, kOld)) << name.toStdString();
        ASSERT_TRUE(makePackage(package, kNew)) << name.toStdString();
        EXPECT_TRUE(runScript(deadPid())) << name.toStdString();
        EXPECT_EQ(started(), "version=" + kNew + " " + install);
        EXPECT_FALSE(QFileInfo::exists(parent + "/X")) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scriptDir.filePath("X"))) << name.toStdString();
    }
}

class Installer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake launcher records each start instead of running it, and is removed again in
        // TearDown.
        launcher = FakeDesktopLauncher::install();
        install = work.filePath("apps/ostreva");
        package = work.filePath("ostreva-2.0.2.0-linux-x86_64.tar.gz");
        ASSERT_TRUE(makeInstallation(install, kOld));
        ASSERT_TRUE(makePackage(package, kNew));
    }
    void TearDown() override { FakeDesktopLauncher::uninstall(); }

    TarPackageInstaller installer() const
    {
        // The pid 4242 is a plain value passed through; kWaitForExitSeconds is expected to appear
        // as "60" among the script's arguments.
        return TarPackageInstaller({ install, kProgram, 4242, TarPackageInstaller::kWaitForExitSeconds });
    }

    std::shared_ptr<FakeDesktopLauncher> launcher;
    QTemporaryDir work;
    QString install;
    QString package;
};

TEST_F(Installer, StartsTheScriptWithItsValuesAsArguments)
{
    EXPECT_EQ(installer().install(package, kNew), IPackageInstaller::Outcome::Started);
    ASSERT_EQ(launcher->starts.size(), 1);
    const FakeDesktopLauncher::Start start = launcher->starts[0];
    EXPECT_EQ(start.program, "bash");
    // arguments[0] is the script path, the other six match what runScript passes.
    ASSERT_EQ(start.arguments.size(), 7);
    const QString script = start.arguments[0];
    EXPECT_EQ(start.arguments.mid(1),
        (QStringList { "4242", "60", QFileInfo(package).absoluteFilePath(), install, kProgram, kNew }));
    // Our own fixed script, in a folder only we may enter, under the temporary folder.
    EXPECT_EQ(readFile(script), TarPackageInstaller::script());
    EXPECT_TRUE(script.startsWith(QDir::tempPath() + "/"));
    EXPECT_EQ(QFileInfo(script).absolutePath(), start.folder);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions ownerGroupOther = ownerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masking with all nine permission bits and comparing to owner-only checks that group and
    // others get nothing.
    EXPECT_EQ(QFileInfo(start.folder).permissions() & ownerGroupOther, ownerOnly);
    EXPECT_EQ(QFileInfo(script).permissions() & ownerGroupOther, ownerOnly);
    // A second install gets a folder of its own.
    EXPECT_EQ(installer().install(package, kNew), IPackageInstaller::Outcome::Started);
    ASSERT_EQ(launcher->starts.size(), 2);
    EXPECT_NE(launcher->starts[1].folder, start.folder);
    // The launcher runs nothing, so these folders are removed here.
    for (const auto& s : launcher->starts) {
        QDir(s.folder).removeRecursively();
    }
}

TEST_F(Installer, RefusesWhatCannotBeInstalled)
{
    const QString otherPackage = work.filePath("other.tar.gz");
    ASSERT_TRUE(writeFile(otherPackage, "not an archive"));
    EXPECT_FALSE(installer().check(otherPackage));
    EXPECT_FALSE(installer().check(work.filePath("missing.tar.gz")));
    EXPECT_TRUE(installer().check(package));
    // A package that fails the check gives Damaged before anything else is tried.
    EXPECT_EQ(installer().install(otherPackage, kNew), IPackageInstaller::Outcome::Damaged);

    // A folder that was not unpacked from a package, such as a build tree.
    QFile::remove(install + "/package.txt");
    // Without package.txt the installation is not replaced and nothing is started.
    EXPECT_EQ(installer().install(package, kNew), IPackageInstaller::Outcome::Failed);
    // Restored so the next install gets past that check and reaches the launcher.
    ASSERT_TRUE(writeFile(install + "/package.txt", "version=2.0.1.9\n"));

    launcher->startSucceeds = false;
    EXPECT_EQ(installer().install(package, kNew), IPackageInstaller::Outcome::Failed);
    // The two refusals above started nothing, so the only recorded start is the one that failed.
    ASSERT_EQ(launcher->starts.size(), 1);
    // The script of a start that failed does not stay behind.
    EXPECT_FALSE(QFileInfo::exists(launcher->starts[0].folder));
}

struct CheckCase
{
    // `passes` is the result check() must give for the package `make` writes.
    std::string label;
    std::function<bool(const QString&)> make;
    bool passes;
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.label;
}

class PackageCheck : public Installer, public ::testing::WithParamInterface<CheckCase>
{
};

// Both listings are read: the types from one, the names from the other.
TEST_P(PackageCheck, TakesOnlyTheProgramsFolder)
{
    ASSERT_TRUE(GetParam().make(package));
    EXPECT_EQ(installer().check(package), GetParam().passes);
}

std::function<bool(const QString&)> written(const QByteArray& bytes)
{
    return [bytes](const QString& out) { return writeFile(out, bytes); };
}

std::vector<CheckCase> checkCases()
{
    // longest is 8 + 3000 bytes and must pass, tooLong is 8 + kMaxLineBytes and must fail, so the
    // line bound is tested on both sides.
    const QByteArray longest = "ostreva/" + QByteArray(3000, 'a');
    const QByteArray tooLong = "ostreva/" + QByteArray(TarPackageInstaller::kMaxLineBytes, 'a');
    // With filesBeside extra files the package must pass and with one more it must fail, testing
    // kMaxEntries at its edge.
    const int filesBeside = TarPackageInstaller::kMaxEntries - 3;
    std::vector<CheckCase> cases {
        { "packed_by_the_script", [](const QString& out) { return makePackage(out, kNew); }, true },
        { "most_entries", written(HostilePackage::manyEntries(filesBeside)), true },
        { "one_entry_too_many", written(HostilePackage::manyEntries(filesBeside + 1)), false },
        { "long_name", written(HostilePackage::withEntry(longest, '0')), true },
        { "line_too_long", written(HostilePackage::withEntry(tooLong, '0')), false },
        { "hard_link", written(HostilePackage::withEntry("ostreva/h", '1', "ostreva/ostreva")), false },
        { "symbolic_link", written(HostilePackage::withEntry("ostreva/s", '2', "/etc/passwd")), false },
        { "char_device", written(HostilePackage::withEntry("ostreva/tty", '3')), false },
        { "fifo", written(HostilePackage::withEntry("ostreva/pipe", '6')), false },
    };
    for (const BadPackage& bad : badPackages()) {
        // That package is otherwise well formed and would pass the check, so only the other
        // refusal cases are reused, each expected to fail.
        if (std::string(bad.label) != "wrong_version") {
            cases.push_back({ bad.label, bad.make, false });
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Installer, PackageCheck, ::testing::ValuesIn(checkCases()),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.label; });

TEST_F(Installer, RefusesAnInstallationItCannotReplace)
{
    // Root can write into a folder without write permission, so the refusal cannot happen there.
    if (geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    }
    const QString parent = QFileInfo(install).absolutePath();
    // Without write permission on the parent, the installation folder cannot be swapped.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(installer().install(package, kNew), IPackageInstaller::Outcome::Failed);
    // Write permission is given back so the temporary folder can be removed.
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(launcher->starts.isEmpty());
}

} // namespace

namespace {

TEST(PackageScript, PacksOnlyAPlainProgramAndVersion)
{
    QTemporaryDir work;
    const QString program = work.filePath(kProgram);
    ASSERT_TRUE(writeFile(program, programText(), true));
    const QString out = work.filePath("out.tar.gz");
    ASSERT_TRUE(run(OSTREVA_SOURCE_DIR "/scripts/package", { program, "2.0.2.0", out }));
    QProcess tar;
    // Prints the packed package.txt to standard output without unpacking anything to disk.
    tar.start("tar", { "-xzOf", out, "ostreva/package.txt" });
    ASSERT_TRUE(tar.waitForFinished());
    EXPECT_EQ(tar.readAllStandardOutput(), "version=2.0.2.0\nexecutable=ostreva\n");

    const QString oddName = work.filePath("my program");
    ASSERT_TRUE(writeFile(oddName, programText(), true));
    const QString notExecutable = work.filePath("plain");
    ASSERT_TRUE(writeFile(notExecutable, "x"));
    // Refused in turn: a version carrying shell text, an empty version, a program name with a
    // space, a file that is not executable, and a missing output path.
    const QStringList refused[] = {
        { program, "2.0.2.0$(touch X)", out },
        { program, "", out },
        { oddName, "2.0.2.0", out },
        { notExecutable, "2.0.2.0", out },
        { program, "2.0.2.0" },
    };
    for (const QStringList& arguments : refused) {
        // Run from work.path(), so any `touch X` that ran would leave X there.
        EXPECT_FALSE(run(OSTREVA_SOURCE_DIR "/scripts/package", arguments, work.path()))
            << arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(work.filePath("X")));
}

} // namespace
