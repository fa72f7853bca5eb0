#include "platform/desktop/linux/LinuxDesktopLauncher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QProcess>

bool LinuxDesktopLauncher::openUrl(const QUrl& url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened) {
        qWarning() << "Could not open" << url.toString();
    }
    return opened;
}

bool LinuxDesktopLauncher::startDetached(const QString& program, const QStringList& arguments, const QString& folder)
{
    qint64 pid = 0;
    const bool started = QProcess::startDetached(program, arguments, folder, &pid);
    if (!started) {
        qWarning() << "Could not start" << program;
    }
    return started;
}
