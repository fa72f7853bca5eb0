// The leak checker with the test programs' settings: a leak of ours fails the program wherever it happens,
// while the system libraries' own allocations, after opening the display, OpenGL and sound, do not, and blocks
// held in a loaded library's thread-local storage by running threads are neither reported nor crash the check.
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct LeakCase
{
    const char* mode;
    bool leaks;
};

void PrintTo(const LeakCase& leakCase, std::ostream* out)
{
    *out << leakCase.mode;
}

class LeakReport : public testing::TestWithParam<LeakCase>
{
};

TEST_P(LeakReport, OurLeaksFailAndOnlyThey)
{
#ifndef OSTREVA_LEAK_CHILD
    GTEST_SKIP() << "built without the sanitizers";
#else
    QProcess child;
    child.start(OSTREVA_LEAK_CHILD, { GetParam().mode });
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string errors = child.readAllStandardError().toStdString();
    ASSERT_EQ(errors.find("leak_child:"), std::string::npos) << errors;
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << errors;
    if (GetParam().leaks) {
        EXPECT_NE(child.exitCode(), 0) << errors;
        EXPECT_NE(errors.find("Direct leak of 4242 byte(s) in 1 object(s)"), std::string::npos) << errors;
        // The only leak reported is ours.
        EXPECT_NE(errors.find("SUMMARY: AddressSanitizer: 4242 byte(s) leaked in 1 allocation(s)."), std::string::npos)
            << errors;
    } else {
        EXPECT_EQ(child.exitCode(), 0) << errors;
        EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(LeakReport, LeakReport,
    testing::Values(LeakCase { "none", false }, LeakCase { "plain", true }, LeakCase { "afterDevices", true },
        LeakCase { "inEventLoop", true }, LeakCase { "threadLocals", false }, LeakCase { "threadLocalsAndLeak", true }),
    [](const testing::TestParamInfo<LeakCase>& info) { return std::string(info.param.mode); });

} // namespace
