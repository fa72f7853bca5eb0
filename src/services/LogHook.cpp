#include "services/LogHook.h"

#include "services/WriteLog.h"

#include <QReadWriteLock>
#include <atomic>

namespace {

std::atomic<QtMessageHandler> g_previous { nullptr };
// Handlers running on other threads finish with the writer before remove() destroys it; afterwards
// messages go only to the previous handler and no new writer is made.
QReadWriteLock g_writerLock(QReadWriteLock::Recursive);
bool g_writerOpen = true;

} // namespace

void LogHook::install()
{
    {
        QWriteLocker locker(&g_writerLock);
        g_writerOpen = true;
    }
    WriteLog::getInstance()->initLog();
    g_previous = qInstallMessageHandler(qtLogHandler);
}

void LogHook::remove()
{
    {
        QWriteLocker locker(&g_writerLock);
        g_writerOpen = false;
    }
    qInstallMessageHandler(g_previous.load());
    g_previous = nullptr;
    WriteLog::destroyInstance();
}

QtMessageHandler LogHook::previousHandler()
{
    return g_previous;
}

void qtLogHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QReadLocker locker(&g_writerLock);
        if (g_writerOpen) {
            WriteLog::getInstance()->writeToFile(type, context, message);
        }
    }
    if (const QtMessageHandler previous = g_previous) {
        previous(type, context, message);
    }
}
