// What start-up tells the hub, in order, and what it sets up for the whole run.
#include "shell/AppStartup.h"
#include "support/CaseLabel.h"
#include "support/ShellFixture.h"
#include "support/TestProcess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QHostInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSurfaceFormat>

namespace {

// One case of the start-up sequence: `label` names it in test output, `settingInfo` becomes the
// fixture's settings text, and `name` is the device name expected in the airplay and mirracast
// config messages.
struct NameCase
{
    const char* label;
    QString settingInfo;
    // Empty: the host name.
    QString name;
};

// gtest prints a parameter through this overload, so a failing case shows only its label and not
// the QString fields.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.label;
}

class StartupSequence : public ShellFixture, public testing::WithParamInterface<NameCase>
{
protected:
    // With `startInSetUp` false the shell is not started by the fixture, so the test can clear the
    // recorded hub traffic first and then start the shell itself.
    Options options() const override
    {
        Options o;
        o.settingInfo = GetParam().settingInfo;
        o.startInSetUp = false;
        return o;
    }
};

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just put in front of each quote. Example: a"b\c becomes a\"b\\c. Other control characters pass
// through unchanged.
QString jsonText(const QString& text)
{
    QString escaped = text;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return escaped;
}

TEST_P(StartupSequence, SendsTheHubItsSetUpInOrder)
{
    // With no saved name the expected name is the host name cut to 16 characters, so a
    // 20-character host name is expected as its first 16.
    const QString name = GetParam().name.isEmpty() ? QHostInfo::localHostName().left(16) : GetParam().name;
    const QString path = QCoreApplication::applicationDirPath();
    const QString nameConfig = QString("{\"name\":\"%1\"}").arg(jsonText(name));
    // The first ten hub messages in order: airplay and mirracast are configured twice, before and
    // after initCrashPad, with the same name object both times.
    const std::vector<std::string> expected = {
        R"({"address":"zktserver","action":"config","data":{"port":9000}})",
        QString(R"({"address":"airplay","action":"config","data":%1})").arg(nameConfig).toStdString(),
        QString(R"({"address":"mirracast","action":"config","data":%1})").arg(nameConfig).toStdString(),
        QString(R"({"address":"device","action":"initCrashPad","data":{"runningPath":"%1"}})")
            .arg(jsonText(path))
            .toStdString(),
        QString(R"({"address":"airplay","action":"config","data":%1})").arg(nameConfig).toStdString(),
        QString(R"({"address":"mirracast","action":"config","data":%1})").arg(nameConfig).toStdString(),
        R"({"address":"mdns","action":"search","data":{"protol":"_zkclient._tcp"}})",
        R"({"address":"touch_host","action":"config","data":{"view_fill":{"view":{"width":1920,"height":1080},"window":{"width":1920,"height":1080}}}})",
        R"({"address":"control_permissions","action":"config","data":{"mode":1}})",
        R"({"address":"touch_host","action":"start","data":{}})",
    };

    // Clearing first makes the earliest recorded texts those of this start-up.
    recordHub()->clear();
    ASSERT_TRUE(startShell());
    // The wait accepts at least this many texts; later messages are allowed and only the first ten
    // are compared, which also makes the slice below stay in range.
    ASSERT_TRUE(recordHub()->waitForTextCount(expected.size(), kWaitMs));
    const std::vector<std::string> texts = recordHub()->texts();
    const std::vector<std::string> first(texts.begin(), texts.begin() + expected.size());
    EXPECT_EQ(first, expected);

    // Beyond the messages, start-up leaves settings for the whole run: not moderator, a 3.3 core
    // default surface format, and a 12-point Roboto application font.
    EXPECT_EQ(qApp->property("isModerator"), QVariant(false));
    EXPECT_EQ(QSurfaceFormat::defaultFormat().version(), qMakePair(3, 3));
    EXPECT_EQ(QSurfaceFormat::defaultFormat().profile(), QSurfaceFormat::CoreProfile);
    EXPECT_EQ(QApplication::font().family(), "Roboto");
    EXPECT_EQ(QApplication::font().pointSize(), 12);
}

// A saved DeviceName in the General group is sent as it is; with empty settings text the expected
// name falls back to the host name.
INSTANTIATE_TEST_SUITE_P(Names, StartupSequence,
    testing::Values(NameCase { "saved_name", "[General]\nDeviceName=Meeting Room\n", "Meeting Room" },
        NameCase { "no_saved_name", "", "" }),
    CaseLabel());

// A sound server address where none answers, for a process that runs only the sound device check: the sound
// library reads it when it first connects, so it is set before the application object exists.
QByteArray noSoundServer()
{
    return "unix:" + TestProcess::folder("no-sound").toUtf8() + "/no-sound-server";
}

// The variable only makes the registration run during static initialization; the server address is
// changed only when the process runs just SoundDeviceCheck, so other suites keep their sound
// server.
[[maybe_unused]] const bool kNoSoundServer = TestProcess::beforeApplication([] {
    if (TestProcess::runsOnly("SoundDeviceCheck")) {
        qputenv("PULSE_SERVER", noSoundServer());
    }
});

// The sound source looks for its loopback device among all input devices of the sound server once the window
// is up: the look takes a while, and a missing device brings up a guide that belongs over the window.
class SoundDeviceCheck : public ShellFixture
{
protected:
    // `realSoundGuide` asks the fixture for the real missing-device guide, and the shell is again
    // started by the test after the modal handlers are armed.
    Options options() const override
    {
        Options o;
        o.startInSetUp = false;
        o.realSoundGuide = true;
        return o;
    }
};

TEST_F(SoundDeviceCheck, GuideForAMissingDeviceComesOverTheShownWindow)
{
    // No sound server: no input device at all.
    ASSERT_EQ(qgetenv("PULSE_SERVER"), noSoundServer()) << "set before the application, when run on its own";
    std::vector<std::pair<std::string, bool>> guides;
    // Each guide's title is recorded together with whether the main window was already visible,
    // then the given button is clicked; the ASSERT inside the lambda only leaves the lambda.
    const auto answer = [&](QWidget* modal, QMessageBox::StandardButton button) {
        guides.emplace_back(modal->windowTitle().toStdString(), window() && window()->isVisible());
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        click(box->button(button));
    };
    // Declined: the manual steps follow.
    answerNextModal([&](QWidget* modal) {
        // The handler for the follow-up guide is armed before No is clicked, so it is in place
        // when the click brings up the next modal.
        answerNextModal([&](QWidget* next) { answer(next, QMessageBox::Ok); });
        answer(modal, QMessageBox::No);
    });
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(waitUntil([&] { return guides.size() == 2; }));
    EXPECT_EQ(
        guides, (std::vector<std::pair<std::string, bool>> { { "缺少必要组件", true }, { "关键组件缺失", true } }));
}

struct ScaleCase
{
    int width;
    int height;
    const char* factor;
};

class ScaleFactor : public testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScaleFactor, FollowsTheMainDisplaySize)
{
    // Compared as bytes, so the factor must be the exact text, for example "1.5" and not "1.50".
    EXPECT_EQ(AppStartup::scaleFactorFor(GetParam().width, GetParam().height), QByteArray(GetParam().factor));
}

// The cases sit on the edges: 2559x1439 stays 1.0, while a width of 2560 or a height of 1440 gives
// 1.5 and a width of 3840 or a height of 2160 gives 2.0; 0x0 falls back to 1.0.
INSTANTIATE_TEST_SUITE_P(Displays, ScaleFactor,
    testing::Values(ScaleCase { 2559, 1439, "1.0" }, ScaleCase { 2560, 1080, "1.5" }, ScaleCase { 1920, 1440, "1.5" },
        ScaleCase { 1920, 2160, "2.0" }, ScaleCase { 3840, 1080, "2.0" }, ScaleCase { 1920, 1080, "1.0" },
        ScaleCase { 0, 0, "1.0" }),
    [](const testing::TestParamInfo<ScaleCase>& info) {
        // Case names are built from the size, for example 1920x1080, and gtest needs them unique;
        // each size here appears once.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

struct PathCase
{
    const char* executableFolder;
    const char* runningPath;
};

class RunningPath : public testing::TestWithParam<PathCase>
{
};

TEST_P(RunningPath, IsTheFolderHoldingTheBundleElseTheExecutablesFolder)
{
    // Inside a bundle's Contents/MacOS folder the running path is the folder that holds the
    // bundle; any other folder is returned as given.
    EXPECT_EQ(MainWindow::runningPathFor(GetParam().executableFolder), QString(GetParam().runningPath));
}

// A folder whose name merely contains ".app" is not treated as a bundle.
INSTANTIATE_TEST_SUITE_P(Folders, RunningPath,
    testing::Values(PathCase { "/Applications/Ostreva.app/Contents/MacOS", "/Applications" },
        PathCase { "/opt/ostreva/bin", "/opt/ostreva/bin" },
        PathCase { "/home/u/my.apps/bin", "/home/u/my.apps/bin" }));

} // namespace
