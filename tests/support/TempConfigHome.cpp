/*
 * Registers a step, run before the application object exists, that points XDG_CONFIG_HOME at a
 * process folder. Each instance checks that this step ran, then empties the folder when it is
 * built and when it is destroyed.
 */
#include "support/TempConfigHome.h"

#include "support/TestProcess.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const char* const kVariable = "XDG_CONFIG_HOME";
const char* const kFolder = "config-home";

[[maybe_unused]] const bool kPointedBeforeApplication
    = TestProcess::beforeApplication([] { qputenv(kVariable, TestProcess::folder(kFolder).toUtf8()); });

// Deleting and then recreating leaves a folder that exists and is empty.
void empty(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

} // namespace

TempConfigHome::TempConfigHome()
    : m_path(TestProcess::folder(kFolder))
{
    EXPECT_TRUE(TestProcess::prepared() && qgetenv(kVariable) == m_path.toUtf8())
        << kVariable << " is set before the application object: run under the shared test main";
    empty(m_path);
}

TempConfigHome::~TempConfigHome()
{
    empty(m_path);
}
