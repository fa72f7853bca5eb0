// The extended screen's private X server ends with the program however the program ends: closed, cut off from its
// X server, signalled or killed. The program runs on an X server of its own that cannot add a monitor (Xvfb), so
// the extended screen is a private Xvfb, mirrored to a simulated receiver. This test takes in whatever the program
// leaves behind, so a server left running is found, told and ended here.
#include "ProgramProcess.h"
#include "support/HeldExit.h"
#include "support/ProcessEntry.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

const char* const kMirroringVariable = "OSTREVA_TEST_MIRRORING";
// Where every X server listens on display :N, as XN.
const char* const kSocketFolder = "/tmp/.X11-unix/X";
constexpr int kStopMs = 5000;

// The Xvfb that `parent` started, or 0.
pid_t xvfbChildOf(qint64 parent)
{
    for (const ProcessEntry& entry : ProcessEntry::descendantsOf(parent)) {
        if (entry.parent == parent && entry.name == "Xvfb") {
            return pid_t(entry.pid);
        }
    }
    return 0;
}

class ExtendedScreenEnd : public ProgramProcess, public testing::WithParamInterface<EndCase>
{
protected:
    void SetUp() override
    {
        ProgramProcess::SetUp();
        m_program = OSTREVA_EXTEND_DRIVER;
        // A server the program leaves behind comes to this test instead of the system's first process.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }

    void TearDown() override
    {
        if (m_server > 0 && !serverEnded()) {
            ::kill(m_server, SIGTERM);
            if (!waitUntil([this] { return serverEnded(); }, kStopMs)) {
                ::kill(m_server, SIGKILL);
                ::waitpid(m_server, nullptr, 0);
            }
        }
        ProgramProcess::TearDown();
    }

    // Gone: reaped by the program, or by this test once the program left it to it.
    bool serverEnded()
    {
        int status = 0;
        if (::waitpid(m_server, &status, WNOHANG) == m_server) {
            m_leftStatus = status;
            return true;
        }
        return ::kill(m_server, 0) != 0 && errno == ESRCH;
    }

    pid_t m_server = 0;
    // How the server ended, where the program left it to this test.
    std::optional<int> m_leftStatus;
};

TEST_P(ExtendedScreenEnd, LeavesNoXServerRunning)
{
    auto display = std::make_unique<PrivateXServer>(1920, 1080);
    ASSERT_FALSE(display->display().isEmpty());
    auto x = std::make_unique<XClient>(display->display());
    ASSERT_TRUE(x->isOpen());
    const QString mirroring = m_root.path() + "/mirroring";
    // Its end held open as a loaded machine may hold it: no thread, the one that starts the server included, may
    // meet what exit() destroyed.
    const QString reports = m_root.path() + "/sanitizer-report";
    QMap<QString, QString> environment = HeldExit::environment(reports);
    environment.insert(kMirroringVariable, mirroring);
    auto program = start("extended", display->display(), kUser, environment);
    const unsigned long window = waitForWindow(*x);
    ASSERT_NE(window, 0UL);
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(mirroring) || program->state() == QProcess::NotRunning; }, kStartMs));
    ASSERT_TRUE(QFile::exists(mirroring)) << logText("extended").right(3000).toStdString();
    m_server = xvfbChildOf(program->processId());
    ASSERT_GT(m_server, 0);
    const QString extended = readFile(mirroring);
    ASSERT_TRUE(extended.startsWith(':')) << extended.toStdString();
    const QString socket = kSocketFolder + extended.mid(1);
    ASSERT_TRUE(QFile::exists(socket)) << socket.toStdString();

    end(GetParam().road, *program, x, display, window);
    ASSERT_TRUE(program->waitForFinished(kExitMs + HeldExit::kHoldMs));
    if (GetParam().exitCode >= 0) {
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), GetParam().exitCode);
    }
    EXPECT_EQ(HeldExit::reports(reports), QString());
    EXPECT_TRUE(waitUntil([&] { return serverEnded(); }, kExitMs)) << "the extended screen's X server still runs";
    // Asked to end, not killed, so it cleaned up after itself. (Its display number may already serve another
    // server, so its socket's name tells nothing.)
    if (m_leftStatus) {
        EXPECT_TRUE(WIFEXITED(*m_leftStatus)) << "ended by signal " << WTERMSIG(*m_leftStatus);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ExtendedScreenEnd,
    testing::Values(EndCase { "title_bar_close", EndRoad::TitleBarClose, 0 },
        EndCase { "x_server_gone", EndRoad::XServerGone, 1 }, EndCase { "terminated", EndRoad::Terminated, -1 },
        EndCase { "interrupted", EndRoad::Interrupted, -1 }, EndCase { "hung_up", EndRoad::HungUp, -1 },
        EndCase { "killed", EndRoad::Killed, -1 }),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

} // namespace
