#include "support/HeldExit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HeldExit {

namespace {

// The sanitizer's runtime this test program maps, the same the program under test needs first.
QString sanitizerRuntime()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) {
        return QString();
    }
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int path = line.indexOf('/');
        if (path >= 0 && line.contains("/libasan.so")) {
            return QString::fromLocal8Bit(line.mid(path));
        }
    }
    return QString();
}

} // namespace

QMap<QString, QString> environment(const QString& reportPrefix)
{
    const QString preload = (sanitizerRuntime() + " " + OSTREVA_EXIT_HOLD).trimmed();
    // The casting layer's managers hold each other until the process ends, by design: no leak check.
    return { { "LD_PRELOAD", preload }, { "OSTREVA_TEST_EXIT_HOLD_MS", QString::number(kHoldMs) },
        { "ASAN_OPTIONS", "detect_leaks=0:log_path=" + reportPrefix },
        { "UBSAN_OPTIONS", "print_stacktrace=1:log_path=" + reportPrefix } };
}

QString reports(const QString& reportPrefix)
{
    const QFileInfo prefix(reportPrefix);
    QString text;
    for (const QFileInfo& file : QDir(prefix.path()).entryInfoList({ prefix.fileName() + ".*" }, QDir::Files)) {
        QFile report(file.absoluteFilePath());
        text += file.fileName() + ":\n" + (report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : "");
    }
    return text;
}

} // namespace HeldExit
