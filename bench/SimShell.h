#pragma once

// The whole program in this process on the simulated hub, for the benchmarks that drive its real main window.
#include "BenchLoop.h"
#include "cast/core/DiZazaDuviri.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "services/WriteLog.h"
#include "support/FakeNetworkInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace bench {

// The program's settings, log and temporary files go to one temporary home, kept for the whole run. Qt reads
// XDG_CONFIG_HOME and TMPDIR itself, so main calls this first, before the application object exists: the
// environment must not change once a second thread may run.
inline QString simProgramHome()
{
    static QTemporaryDir home;
    static const bool set = [] {
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("TMPDIR", home.path().toUtf8());
        return true;
    }();
    (void)set;
    return home.path();
}

// The program on the simulated hub, its log in the home, which starts empty as a fresh one would. The receivers
// stand on loopback: the program sees a wired network there, so it takes them as local. The caller uninstalls the
// network info when done.
inline void prepareSimProgram()
{
    const QString home = simProgramHome();
    for (const QFileInfo& entry : QDir(home).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
    ProgramEnvironment::standIn(WriteLog::kLogFolderVariable, (home + "/log").toStdString());
    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "sim");
    auto network = FakeNetworkInfo::install();
    network->setInterfaces({ FakeNetworkInfo::interface("eth0", QNetworkInterface::Ethernet, { "127.0.0.5" }) });
    qRegisterMetaType<std::string>("std::string");
    DiZazaDuviri::getInstance()->init();
}

} // namespace bench
