#include "services/LogHook.h"

#include "services/WriteLog.h"

#include <QReadWriteLock>
#include <atomic>

namespace {

std::atomic<QtMessageHandler> g_previous { nullptr };
// What install() replaced, put back by remove() even when it is not passed on.
QtMessageHandler g_replaced = nullptr;
// Handlers running on other threads finish with the writer before remove() destroys it; afterwards
// messages go only to the previous handler and no new writer is made.
QReadWriteLock g_writerLock;
bool g_writerOpen = false;
// Set while this thread holds the lock for reading. A handler that logs again on the same thread must not
// take it a second time (a waiting remove() would block it); a recursive lock would cost every record more.
thread_local bool t_holdsWriter = false;

} // namespace

void LogHook::install(const QString& logFolder, WriteLog::OldFiles oldFiles)
{
    // Made and started here before any handler may reach it, so no logging thread makes a writer of its own.
    WriteLog::createInstance(logFolder)->initLog(oldFiles);
    {
        QWriteLocker locker(&g_writerLock);
        g_writerOpen = true;
    }
    // Installing no handler puts Qt's own in place, so the second call tells which one that is.
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    const QtMessageHandler qtOwn = qInstallMessageHandler(qtLogHandler);
    // Qt's own handler would format every record again for the console; the file takes its place.
    g_previous = previous == qtOwn ? nullptr : previous;
    g_replaced = previous;
}

void LogHook::remove()
{
    {
        QWriteLocker locker(&g_writerLock);
        g_writerOpen = false;
    }
    qInstallMessageHandler(g_replaced);
    g_previous = nullptr;
    g_replaced = nullptr;
    WriteLog::destroyInstance();
}

QtMessageHandler LogHook::previousHandler()
{
    return g_previous;
}

void qtLogHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (t_holdsWriter) {
        WriteLog::getInstance()->writeToFile(type, context, message);
    } else {
        QReadLocker locker(&g_writerLock);
        if (g_writerOpen) {
            t_holdsWriter = true;
            WriteLog::getInstance()->writeToFile(type, context, message);
            t_holdsWriter = false;
        }
    }
    if (const QtMessageHandler previous = g_previous) {
        previous(type, context, message);
    }
}
