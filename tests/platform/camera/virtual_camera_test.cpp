// The virtual camera check run when the virtual devices page is built: its log records for each answer the
// platform gives, and on Linux a registration that starts no process at all.
#include "platform/PlatformLayer.h"
#include "platform/camera/VirtualCameraSetup.h"
#include "platform/camera/linux/LinuxVirtualCamera.h"
#include "support/CaseLabel.h"
#include "support/FakeVirtualCamera.h"
#include "support/LogCapture.h"
#include "support/TestProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Records = std::vector<std::string>;

// One platform answer: the cameras it lists, the virtual camera's name, the result each
// registration returns, the log records expected and how many registrations must happen.
struct WalkCase
{
    std::string label;
    QStringList cameras;
    QString virtualCameraName;
    IVirtualCamera::Registration result;
    Records records;
    int registrations = 0;
};

// Gives each instantiated case its label in test output.
void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.label;
}

class VirtualCameraWalk : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(VirtualCameraWalk, LogsEachStepAndRegistersOnlyWithoutTheVirtualCamera)
{
    const WalkCase& c = GetParam();
    // The fake answers ensureInstalled from the case's lists instead of the platform.
    FakeVirtualCamera camera;
    camera.cameras = c.cameras;
    camera.virtualCameraName = c.virtualCameraName;
    camera.result = c.result;

    // Collects the debug messages ensureInstalled writes, in order, for comparison with the case's
    // records.
    LogCapture log(QtDebugMsg);
    // "/opt/app" is the base folder each library path is joined to.
    VirtualCameraSetup::ensureInstalled(camera, "/opt/app");
    EXPECT_EQ(log.take(), c.records);

    // The cameras are listed exactly once, whatever the outcome.
    EXPECT_EQ(camera.listings, 1);
    // Zero when the virtual camera is present, otherwise one per library of the fake, two in these
    // cases.
    ASSERT_EQ(camera.registrations.size(), c.registrations);
    for (int i = 0; i < camera.registrations.size(); ++i) {
        // Each library path is the base folder, a slash and the fake's relative library name, e.g.
        // "/opt/app/camera/one.lib".
        EXPECT_EQ(camera.registrations[i].library, "/opt/app/" + camera.libraries[i]);
        // Every registration is given 30000 ms to finish.
        EXPECT_EQ(camera.registrations[i].timeoutMs, 30000);
    }
}

// Builds the registration result the fake returns for every library.
IVirtualCamera::Registration ran(bool started, bool finished, QString output = {}, QString error = {})
{
    IVirtualCamera::Registration run;
    run.started = started;
    run.finished = finished;
    run.output = std::move(output);
    run.error = std::move(error);
    return run;
}

// Not started logs "Failed to start" and no output; started but not finished logs "Failed to
// finish" and no output; finished logs its output and error; each failure moves on to the next
// library.
INSTANTIATE_TEST_SUITE_P(Answers, VirtualCameraWalk,
    ::testing::Values(
        WalkCase { "NoCameraRegistrationNotStarted", {}, "Virtual", ran(false, false),
            { "Registering DLL in: /opt/app/camera/one.lib", "Failed to start process for: /opt/app/camera/one.lib",
                "Registering DLL in: /opt/app/camera/two.lib", "Failed to start process for: /opt/app/camera/two.lib" },
            2 },
        WalkCase { "OtherCamerasRegistrationFinished", { "Webcam", "Desk Cam" }, "Virtual",
            ran(true, true, "registered", "none"),
            { "Camera Name: Webcam", "Camera Name: Desk Cam", "Registering DLL in: /opt/app/camera/one.lib",
                "Output: registered", "Error: none", "Registering DLL in: /opt/app/camera/two.lib",
                "Output: registered", "Error: none" },
            2 },
        WalkCase { "RegistrationNeverEnds", { "Webcam" }, "Virtual", ran(true, false, "partial", "x"),
            { "Camera Name: Webcam", "Registering DLL in: /opt/app/camera/one.lib",
                "Failed to finish process for: /opt/app/camera/one.lib", "Registering DLL in: /opt/app/camera/two.lib",
                "Failed to finish process for: /opt/app/camera/two.lib" },
            2 },
        // The walk stops at the virtual camera: later cameras are not even logged.
        WalkCase { "VirtualCameraPresent", { "Webcam", "Virtual", "Later Cam" }, "Virtual", ran(true, true),
            { "Camera Name: Webcam", "Camera Name: Virtual" }, 0 },
        // An unnamed camera never counts as the virtual one, whatever the platform says of it.
        WalkCase { "UnnamedCameraIsNotTheVirtualOne", { "" }, "", ran(false, false),
            { "Camera Name: ", "Registering DLL in: /opt/app/camera/one.lib",
                "Failed to start process for: /opt/app/camera/one.lib", "Registering DLL in: /opt/app/camera/two.lib",
                "Failed to start process for: /opt/app/camera/two.lib" },
            2 }),
    CaseLabel());

TEST(VirtualCamera, PlatformHandsOutTheInstalledFakeAndLinuxsOwnWithout)
{
    // With the fake installed, the argument-free ensureInstalled takes its camera from the
    // platform and the application's folder as base.
    auto fake = FakeVirtualCamera::install();
    fake->libraries = QStringList { "only.lib" };
    VirtualCameraSetup::ensureInstalled();
    ASSERT_EQ(fake->registrations.size(), 1);
    EXPECT_EQ(fake->registrations[0].library, QCoreApplication::applicationDirPath() + "/only.lib");

    // Once the fake is gone, the platform hands out the Linux implementation.
    FakeVirtualCamera::uninstall();
    EXPECT_NE(dynamic_cast<LinuxVirtualCamera*>(PlatformLayer::virtualCamera().get()), nullptr);
}

// Adds up the child process ids listed in each thread's children file under /proc/self/task; a
// file that cannot be opened counts as none.
int childCount()
{
    int children = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file("/proc/self/task/" + task + "/children");
        if (file.open(QIODevice::ReadOnly)) {
            children += QString::fromLatin1(file.readAll()).split(' ', Qt::SkipEmptyParts).size();
        }
    }
    return children;
}

// The full test name TestProcess::runsOnly compares against, so the traps are set up only in a
// process that runs this test alone.
const char* const kRegistrationTest = "LinuxVirtualCamera.RegistrationStartsNoProcessAndReportsAFailedStart";

// Every program a registration could try is a trap on PATH that leaves a mark. PATH is the whole process's,
// set before the application object exists, for a process that runs only that test.
QDir traps()
{
    // TestProcess supplies the folder that holds the trap programs and the "ran" mark file.
    return QDir(TestProcess::folder("traps"));
}

// Runs before the application object exists, while the process can still change PATH.
[[maybe_unused]] const bool kTrapsOnPath = TestProcess::beforeApplication([] {
    if (!TestProcess::runsOnly(kRegistrationTest)) {
        return;
    }
    // Names of programs a registration could start; each trap is a shell script that appends its
    // own name to the "ran" file.
    for (const char* name : { "cmd.exe", "cmd", "regsvr32", "regsvr32.exe", "sh", "bash", "modprobe", "insmod" }) {
        QFile trap(traps().filePath(name));
        if (trap.open(QIODevice::WriteOnly)) {
            trap.write(QString("#!/bin/sh\necho \"$0\" >> '%1'\n").arg(traps().filePath("ran")).toUtf8());
            trap.close();
            // The owner execute bit lets a PATH lookup start the trap.
            trap.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    // PATH becomes the traps folder alone, so any program looked up by name would be a trap.
    qputenv("PATH", QFile::encodeName(traps().path()));
});

// None of the traps may run, and no child process may be left.
TEST(LinuxVirtualCamera, RegistrationStartsNoProcessAndReportsAFailedStart)
{
    // Fails early when the process ran other tests too, since then the traps were never set up.
    ASSERT_EQ(qgetenv("PATH"), QFile::encodeName(traps().path()))
        << "PATH holds only the traps when the process runs only " << kRegistrationTest << " (ctest runs it so)";
    const QString mark = traps().filePath("ran");

    LinuxVirtualCamera camera;
    // Listed first so the expected "Camera Name" records follow the real platform's answer.
    const QStringList cameras = camera.cameraDescriptions();
    // Counted before anything runs, so children of other tests do not count against this one.
    const int childrenBefore = childCount();
    LogCapture log(QtDebugMsg);
    VirtualCameraSetup::ensureInstalled(camera, "/opt/ostreva/bin");
    const Records records = log.take();
    // A direct registration must fail to start as well, with empty output and error.
    const IVirtualCamera::Registration run = camera.registerLibrary("/opt/ostreva/bin/any.so", 30000);
    const int childrenAfter = childCount();

    Records expected;
    for (const QString& description : cameras) {
        expected.push_back("Camera Name: " + description.toStdString());
    }
    // The library path is the base folder plus "/virtualCamera/lib/virtualsource.so".
    expected.push_back("Registering DLL in: /opt/ostreva/bin/virtualCamera/lib/virtualsource.so");
    expected.push_back("Failed to start process for: /opt/ostreva/bin/virtualCamera/lib/virtualsource.so");
    EXPECT_EQ(records, expected);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.output.isEmpty() && run.error.isEmpty());
    EXPECT_FALSE(QFile::exists(mark)) << "a registration ran a program";
    // Equal counts mean no child was started and left behind.
    EXPECT_EQ(childrenAfter, childrenBefore);
    for (const QString& description : cameras) {
        // No real camera may count as the virtual one, or the walk would stop before registering.
        EXPECT_FALSE(camera.isVirtualCamera(description)) << description.toStdString();
    }
}

} // namespace
