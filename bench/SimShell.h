#pragma once

// The whole program in this process on the simulated hub, for the benchmarks that drive its real main window.
#include "BenchLoop.h"
#include "cast/core/DiZazaDuviri.h"
#include "support/FakeNetworkInfo.h"

#include <QString>
#include <string>

namespace bench {

// Settings, log and temporary files go to `home`. The receivers stand on loopback: the program sees a wired
// network there, so it takes them as local. The caller uninstalls the network info when done.
inline void prepareSimProgram(const QString& home)
{
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("OSTREVA_LOG_DIR", (home + "/log").toUtf8());
    qputenv("TMPDIR", home.toUtf8());
    qputenv("OSTREVA_HUB", "sim");
    auto network = FakeNetworkInfo::install();
    network->setInterfaces({ FakeNetworkInfo::interface("eth0", QNetworkInterface::Ethernet, { "127.0.0.5" }) });
    qRegisterMetaType<std::string>("std::string");
    DiZazaDuviri::getInstance()->init();
}

} // namespace bench
