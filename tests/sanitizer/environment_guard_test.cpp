// The guard compiled into every test program: the environment may change while the program has one thread, and
// any change after that ends the program at once, naming the variable, whichever way it is made.
#include "support/CaseLabel.h"

#include <QByteArray>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

// Before main: one thread, so this goes through.
[[maybe_unused]] const bool kSetEarly = qputenv("OSTREVA_GUARD_EARLY", "set");

TEST(EnvironmentGuard, AChangeWhileOneThreadRunsGoesThrough)
{
    EXPECT_EQ(qgetenv("OSTREVA_GUARD_EARLY"), "set");
}

// A second thread that runs until the change was tried, so the guard never depends on Qt's own threads.
class SecondThread
{
public:
    SecondThread()
        : m_thread([this] {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [this] { return m_done; });
        })
    {
    }
    ~SecondThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

struct ChangeCase
{
    const char* label;
    std::function<void()> change;
    const char* named;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.label;
}

class LateChange : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(LateChange, EndsTheProgramNamingTheVariable)
{
    // The dying child runs this test alone, from the start of a fresh copy of the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SecondThread second;
            GetParam().change();
        },
        GetParam().named);
}

// QtTest sets a variable to the value it already has once threads run: that changes nothing, so it goes through.
TEST(EnvironmentGuard, SettingTheValueItHasGoesThrough)
{
    SecondThread second;
    EXPECT_TRUE(qputenv("OSTREVA_GUARD_EARLY", "set"));
    EXPECT_EQ(setenv("OSTREVA_GUARD_EARLY", "other", 0), 0);
    EXPECT_EQ(unsetenv("OSTREVA_GUARD_NEVER_SET"), 0);
    EXPECT_EQ(qgetenv("OSTREVA_GUARD_EARLY"), "set");
}

char g_putText[] = "OSTREVA_GUARD_PUT=1";

INSTANTIATE_TEST_SUITE_P(Calls, LateChange,
    testing::Values(ChangeCase { "setenv", [] { setenv("OSTREVA_GUARD_LATE", "1", 1); },
                        "setenv\\(\"OSTREVA_GUARD_LATE\"\\) while" },
        ChangeCase {
            "unsetenv", [] { unsetenv("OSTREVA_GUARD_EARLY"); }, "unsetenv\\(\"OSTREVA_GUARD_EARLY\"\\) while" },
        ChangeCase { "putenv", [] { putenv(g_putText); }, "putenv\\(\"OSTREVA_GUARD_PUT=1\"\\) while" },
        // Qt's own calls reach the same functions.
        ChangeCase { "qputenv", [] { qputenv("OSTREVA_GUARD_QT", "1"); }, "setenv\\(\"OSTREVA_GUARD_QT\"\\) while" },
        ChangeCase {
            "qunsetenv", [] { qunsetenv("OSTREVA_GUARD_EARLY"); }, "unsetenv\\(\"OSTREVA_GUARD_EARLY\"\\) while" }),
    CaseLabel());

} // namespace
