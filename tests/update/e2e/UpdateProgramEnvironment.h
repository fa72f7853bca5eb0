#pragma once

// The environment a real program started by the update tests runs in: folders of the test's own, no proxy, the
// loopback update service and no other web service.
#include <QProcessEnvironment>
#include <QString>

struct ProgramFolders
{
    QString home;
    QString configHome;
    QString tmp;
    QString runtime;
    QString log;
};

inline QProcessEnvironment updateProgramEnvironment(const ProgramFolders& folders, const QString& updateUrl)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* proxy : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" }) {
        env.remove(proxy);
    }
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", folders.home);
    env.insert("XDG_CONFIG_HOME", folders.configHome);
    env.insert("TMPDIR", folders.tmp);
    env.insert("XDG_RUNTIME_DIR", folders.runtime);
    env.insert("OSTREVA_LOG_DIR", folders.log);
    env.insert("OSTREVA_UPDATE_URL", updateUrl);
    env.insert("OSTREVA_PROBE_URL", "");
    env.insert("OSTREVA_WEBSITE_URL", "");
    // The casting layer's managers hold each other until the process ends, by design.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
}
