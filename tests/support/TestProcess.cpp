#include "support/TestProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plain function-local statics: registration happens during static initialisation, in any order.
std::vector<TestProcess::Step>& steps()
{
    static std::vector<TestProcess::Step> registered;
    return registered;
}

bool g_prepared = false;
std::unique_ptr<QTemporaryDir> g_root;

} // namespace

bool TestProcess::beforeApplication(Step step)
{
    steps().push_back(step);
    return true;
}

void TestProcess::runBeforeApplication()
{
    for (const Step step : steps()) {
        step();
    }
    g_prepared = true;
}

bool TestProcess::prepared()
{
    return g_prepared;
}

bool TestProcess::changedSinceStart(const char* name)
{
    // The environment the process was started with; setenv never changes this copy.
    QFile start("/proc/self/environ");
    const QByteArray prefix = QByteArray(name) + '=';
    std::optional<QByteArray> initial;
    if (start.open(QIODevice::ReadOnly)) {
        for (const QByteArray& entry : start.readAll().split('\0')) {
            if (entry.startsWith(prefix)) {
                initial = entry.mid(prefix.size());
            }
        }
    }
    const bool isSet = qEnvironmentVariableIsSet(name);
    return isSet != initial.has_value() || (isSet && qgetenv(name) != *initial);
}

bool TestProcess::runsOnly(const char* test)
{
    const std::string filter = ::testing::GTEST_FLAG(filter);
    const std::string name = test;
    // One positive pattern only: a list or an exclusion may select other tests too.
    if (filter.find_first_of(":-") != std::string::npos) {
        return false;
    }
    if (name.find('.') != std::string::npos) {
        return filter == name;
    }
    return filter.compare(0, name.size() + 1, name + ".") == 0;
}

QString TestProcess::folder(const QString& name)
{
    if (!g_root) {
        g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/ostreva-test-XXXXXX");
        // The mains remove it: the process ends without running destructors.
        g_root->setAutoRemove(false);
    }
    const QString path = g_root->filePath(name);
    QDir().mkpath(path);
    return path;
}

void TestProcess::removeFolders()
{
    if (g_root) {
        QDir(g_root->path()).removeRecursively();
    }
}
