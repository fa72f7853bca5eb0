// The program's end when its X server goes away (a session's end), beside its end by the title bar's close. The
// program's threads run on into the end of exit(); a loaded machine can hold that end open, so the test holds it
// open too. No thread may meet what exit() destroyed: the sanitizers would report it.
#include "ProgramProcess.h"
#include "support/HeldExit.h"

#include <gtest/gtest.h>

namespace {

class ProgramEnd : public ProgramProcess, public testing::WithParamInterface<EndCase>
{
protected:
    QString reportPrefix() const { return m_root.path() + "/sanitizer-report"; }
};

TEST_P(ProgramEnd, NoThreadMeetsWhatExitDestroyed)
{
    auto server = std::make_unique<PrivateXServer>(1920, 1080);
    ASSERT_FALSE(server->display().isEmpty());
    auto x = std::make_unique<XClient>(server->display());
    ASSERT_TRUE(x->isOpen());
    auto program = start("ending", server->display(), kUser, HeldExit::environment(reportPrefix()));
    const unsigned long window = waitForWindow(*x);
    ASSERT_NE(window, 0UL);
    // The start is over and its records reach the file.
    ASSERT_TRUE(waitUntil([&] { return logText("ending").contains("Loaded font:"); }, kFlushMs));

    end(GetParam().road, *program, x, server, window);
    ASSERT_TRUE(program->waitForFinished(kExitMs + HeldExit::kHoldMs));
    EXPECT_EQ(HeldExit::reports(reportPrefix()), QString());
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), GetParam().exitCode);
    if (GetParam().road == EndRoad::XServerGone) {
        // What the program logged up to its end reached the file.
        EXPECT_TRUE(logText("ending").contains("X11 connection broke")) << logText("ending").right(2000).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(HeldExit, ProgramEnd,
    testing::Values(
        EndCase { "title_bar_close", EndRoad::TitleBarClose, 0 }, EndCase { "x_server_gone", EndRoad::XServerGone, 1 }),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

} // namespace
