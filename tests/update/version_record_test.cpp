// The version rule every update decision uses, the service's version number, and the hand-off record.
#include "support/LogCapture.h"
#include "support/TempConfigHome.h"
#include "update/AppVersion.h"
#include "update/UpdateRecord.h"
#include "update/VersionCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the table: what isNewer(candidate, current) is expected to return.
struct NewerCase
{
    const char* candidate;
    const char* current;
    bool newer;
};

TEST(VersionRule, ComparesNumbersFromTheLeft)
{
    // The comparison is strict: equal versions give false, and a row is newer only when it is
    // strictly above the other. An empty or non-numeric version loses to any real one and ties
    // with another empty one.
    const NewerCase cases[] = {
        { "2.0.1.10", "2.0.1.9", true }, // numbers, not text
        { "2.0.1.9", "2.0.1.9", false },
        { "2.0.1.8", "2.0.1.9", false },
        { "2.0.2", "2.0.1.9", true },
        { "2.0.1.0", "2.0.1", true }, // the longer one beats its prefix
        { "2.0.1", "2.0.1.0", false },
        { "2.0.1.9-beta", "2.0.1.9", false }, // trailing text ignored
        { "2.0.2.0-rc1", "2.0.1.9", true },
        { "", "2.0.1.9", false },
        { "v3.0", "2.0.1.9", false }, // no leading number: below everything
        { "2.0.1.9", "", true },
        { "", "", false },
        { "10.0", "9.9.9.9", true },
    };
    for (const auto& c : cases) {
        // Streaming both strings names the failing row, since every failure inside the loop points
        // at the same line.
        EXPECT_EQ(isNewer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
    }
}

TEST(VersionRule, ServiceNumberJoinsTheFirstThreeParts)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "2.0.1.9", 201 }, { "2.10.3", 2103 }, { "2.0.2.0", 202 }, { "2.0", std::nullopt }, { "2..1", std::nullopt },
        { "", std::nullopt }, { "2.0.x", std::nullopt }, { "2.0.-1", std::nullopt },
        { "9.99999.99999", std::nullopt }, // does not fit an int
    };
    for (const auto& c : cases) {
        EXPECT_EQ(versionCode(c.first), c.second) << c.first;
    }
}

class Record : public ::testing::Test
{
protected:
    // Creates an empty file with the given name inside the temporary folder and returns its full
    // path. Opening it for writing creates it, and the QFile closes when it leaves scope.
    QString packageAt(const QString& name)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Each test gets fresh fixture members, so the record path, which test
    // LivesBesideTheUserSettingsAndKeepsEveryKey expects under config.path(), starts out empty for
    // every test.
    TempConfigHome config;
    QTemporaryDir folder;
};

TEST_F(Record, LivesBesideTheUserSettingsAndKeepsEveryKey)
{
    EXPECT_EQ(QFileInfo(UpdateRecord::path()).fileName(), "senderUpdate_config.ini");
    EXPECT_TRUE(UpdateRecord::path().startsWith(config.path()));

    // Before any save, load yields an all-empty record that is not valid.
    const UpdateRecord empty = UpdateRecord::load();
    EXPECT_TRUE(empty.version.isEmpty());
    EXPECT_TRUE(empty.filePath.isEmpty());
    EXPECT_FALSE(empty.isForceUpdate);
    EXPECT_FALSE(empty.isValid());

    // A space and non-ASCII characters in the name check that the path survives save and load
    // unchanged.
    const QString path = packageAt(QStringLiteral("更新 ü ostreva-2.0.2.0-linux-x86_64.tar.gz"));
    ASSERT_TRUE((UpdateRecord { "2.0.2.0", path, true }).save());
    const UpdateRecord loaded = UpdateRecord::load();
    EXPECT_EQ(loaded.version, "2.0.2.0");
    EXPECT_EQ(loaded.filePath, path);
    EXPECT_TRUE(loaded.isForceUpdate);
    EXPECT_TRUE(loaded.isValid());
}

TEST_F(Record, CountsOnlyANewerVersionWithItsPackage)
{
    struct Case
    {
        const char* label;
        QString version;
        bool withPath;
        bool fileExists;
        bool valid;
        bool warns;
    };
    // The first row only holds if this is newer than AppVersion::current().
    const QString next = "2.0.2.0";
    // Exactly one row expects a warning: a newer version whose package is missing. An older
    // version with a missing file is expected to stay silent.
    const Case cases[] = {
        { "newer, present", next, true, true, true, false },
        { "running version", AppVersion::current(), true, true, false, false },
        { "older", "1.9", true, true, false, false },
        { "no version", "", true, true, false, false },
        { "newer, empty path", next, false, false, false, false },
        { "newer, missing file", next, true, false, false, true },
        { "older, missing file", "1.0", true, false, false, false },
    };
    for (const auto& c : cases) {
        const QString path = QDir(folder.path()).filePath("package.tar.gz");
        // Removing the package each round keeps a file left by an earlier row from making a later
        // row look present.
        QFile::remove(path);
        if (c.fileExists) {
            packageAt("package.tar.gz");
        }
        UpdateRecord { c.version, c.withPath ? path : QString(), false }.save();
        // The capture starts after save, so only warnings raised by load and isValid are counted.
        LogCapture warnings(QtWarningMsg);
        EXPECT_EQ(UpdateRecord::load().isValid(), c.valid) << c.label;
        const auto logged = warnings.take();
        EXPECT_EQ(!logged.empty(), c.warns) << c.label;
        if (c.warns) {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find("File does not exist:"), std::string::npos) << logged[0];
        }
    }
}

TEST_F(Record, ReportsAFolderItCannotWrite)
{
    // The record's folder is a plain file: nothing can be written there.
    const QString recordFolder = QFileInfo(UpdateRecord::path()).absolutePath();
    // Replaces the record's folder with a plain file of the same name. mkpath recreates the parent
    // first so the file can be created there.
    QDir(recordFolder).removeRecursively();
    QDir().mkpath(QFileInfo(recordFolder).absolutePath());
    QFile blocker(recordFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // save must report the failure, and afterwards load finds no stored version.
    EXPECT_FALSE((UpdateRecord { "2.0.2.0", packageAt("p.tar.gz"), false }).save());
    EXPECT_TRUE(UpdateRecord::load().version.isEmpty());
}

} // namespace
