/*
 * Opens addresses through Qt's desktop services, folders by running the opener as a child process,
 * and programs as detached processes. openUrl and startDetached report at once whether the start
 * worked. openFolder returns before the result is known and calls `done` later from the opener's
 * signals. Those signals are delivered on `context`'s thread, and if `context` is destroyed first,
 * `done` is not called.
 */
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

void LinuxDesktopLauncher::openFolder(const QUrl& folder, QObject* context, std::function<void(bool opened)> done)
{
    // Not owned by `context`: a window closed first would kill the opener with it. The opener's output goes
    // where ours goes, so a file manager it leaves running never writes into a closed pipe.
    auto* opener = new QProcess;
    opener->setProgram(kOpener);
    opener->setArguments({ QString::fromUtf8(folder.toEncoded()) });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    // QProcess::finished is overloaded, so QOverload picks the (exit code, exit status) signal for
    // the connections below.
    const auto finished = QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished);
    // After FailedToStart, finished is never emitted, so this is the only report in that case;
    // other errors are left to the finished handler.
    QObject::connect(opener, &QProcess::errorOccurred, context, [opener, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning() << "Could not start" << kOpener << opener->errorString();
            done(false);
        }
    });
    QObject::connect(opener, finished, context, [folder, done](int code, QProcess::ExitStatus status) {
        // A crash or a nonzero exit, such as the opener finding no file manager, counts as not
        // opened.
        const bool opened = status == QProcess::NormalExit && code == 0;
        if (opened) {
            qInfo() << kOpener << "showed" << folder.toString();
        } else {
            qWarning() << kOpener << "failed on" << folder.toString() << "exit code" << code
                       << (status == QProcess::CrashExit ? "(crashed)" : "");
        }
        done(opened);
    });
    // These clean-up connections use `opener` itself as the context, so they still fire after
    // `context` is gone; deleteLater waits until the signal's other handlers have returned.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            opener->deleteLater();
        }
    });
    QObject::connect(opener, finished, opener, &QObject::deleteLater);
    opener->start();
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
