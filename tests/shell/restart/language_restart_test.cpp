// A language change restarts the real program: the new copy takes the lock, comes up in Chinese and keeps the
// name and the invitation choice made before; both copies end cleanly under the sanitizers.
#include "media/MediaResources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

// Every wait in the test is bounded by this one figure in milliseconds: the first copy's start and
// end, the report's arrival and the restarted copy's end.
constexpr int kCopyWaitMs = 90000;

// Gone, or ended and waiting only for a parent that is not us to collect it.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process whose stat file cannot be opened is gone, so it counts as ended.
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray line = stat.readAll();
    // The name field sits in parentheses and may itself hold ')' or spaces, so the state letter is
    // read two characters past the last ')'. For example, in "1234 (prog) Z 1", ')' is at index 10
    // and mid(12, 1) gives "Z".
    const int afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) == "Z";
}

TEST(LanguageRestart, NewCopyComesUpInChineseWithTheSettingsKept)
{
    MediaResources::ensureLoaded();
    QTranslator chinese;
    // The expected strings come from the program's own Chinese translation file. The checks below
    // make sure that file really translated them, so a Chinese screen cannot pass by showing
    // English.
    ASSERT_TRUE(chinese.load(":/translate/lang_Chinese.qm"));
    const QString languageRow = chinese.translate("MainWindow", "Language");
    const QString connectButton = chinese.translate("MainWindow", "Connect");
    const QString autoAccept = chinese.translate("MainWindow", "Auto-accept");
    ASSERT_FALSE(languageRow.isEmpty());
    ASSERT_NE(languageRow, "Language");
    ASSERT_NE(connectButton, "Connect");

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* folder : { "config", "log", "tmp", "runtime", "sanitizer" }) {
        ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    }
    // The runtime folder gets owner-only access, as the XDG rules ask of a runtime folder.
    ASSERT_TRUE(QFile(root.filePath("runtime")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString reportPath = root.filePath("report.json");
    const QString sanitizerLog = root.filePath("sanitizer/copy");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
    environment.insert("OSTREVA_LOG_DIR", root.filePath("log"));
    environment.insert("TMPDIR", root.filePath("tmp"));
    environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    environment.insert("OSTREVA_HUB", "sim");
    // No OpenGL: the leak check at exit then never meets Mesa's unloaded driver.
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
    environment.insert("OSTREVA_RESTART_PLAN", reportPath);
    // log_path is appended to any options already set, joined by ':', so settings made outside the
    // test are kept. Each process then writes to sanitizerLog plus "." plus its pid, which the
    // last loop checks.
    for (const char* variable : { "ASAN_OPTIONS", "UBSAN_OPTIONS" }) {
        const QString before = environment.value(variable);
        environment.insert(variable, (before.isEmpty() ? "" : before + ":") + "log_path=" + sanitizerLog);
    }

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setWorkingDirectory(root.path());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    // The first copy must end by itself with code 0. The report at OSTREVA_RESTART_PLAN comes from
    // the restarted copy, and its pid is read from that report.
    first.start(OSTREVA_RESTART_DRIVER, QStringList());
    ASSERT_TRUE(first.waitForStarted(kCopyWaitMs));
    const qint64 firstPid = first.processId();
    ASSERT_TRUE(first.waitForFinished(kCopyWaitMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    // The report may appear only after the first copy has ended, because the new copy writes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(reportPath); }, kCopyWaitMs));
    QFile reportFile(reportPath);
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(reportFile.readAll()).object();
    const qint64 copyPid = report.value("pid").toVariant().toLongLong();
    ASSERT_GT(copyPid, 0);
    // The restarted copy is not this test's child, so it is polled through /proc instead of waited
    // on. A copy still running is killed so that it does not outlive the test.
    if (!QTest::qWaitFor([&] { return hasEnded(copyPid); }, kCopyWaitMs)) {
        ::kill(pid_t(copyPid), SIGKILL);
        FAIL() << "the restarted copy did not end";
    }

    EXPECT_EQ(report.value("languageRow").toString(), languageRow);
    EXPECT_EQ(report.value("connectButton").toString(), connectButton);
    EXPECT_EQ(report.value("announcedName").toString(), "Room_A-1");
    // Exactly one invitation mark is expected: the Chinese "Auto-accept".
    EXPECT_EQ(report.value("invitationMarks").toArray(), QJsonArray { autoAccept });

    // Under the program's configuration folder, whatever the program's name there.
    QDirIterator found(root.filePath("config"), { "SettingInfo.ini" }, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    QSettings settings(found.next(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("DeviceName").toString(), "Room_A-1");
    EXPECT_EQ(settings.value("Language").toString(), "2");
    EXPECT_EQ(settings.value("Invitation").toString(), "true");
    // The sanitizers write a report only when they found something.
    for (const qint64 pid : { firstPid, copyPid }) {
        // No file under that name means the sanitizers found nothing in that copy. An existing
        // file's text is printed with the failure.
        QFile log(QStringLiteral("%1.%2").arg(sanitizerLog).arg(pid));
        EXPECT_FALSE(log.exists()) << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
    }
}

} // namespace
