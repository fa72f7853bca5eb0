// The log hook installed and removed over and over while other threads log, as the shell tests do for every
// case: the writer is made once per install, on the installing thread, and every record of a round is written.
#include "services/LogHook.h"
#include "services/WriteLog.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr int kLoggers = 4;
constexpr int kRounds = 40;

// Warnings and errors that reached the handler in place before the hook, Qt's own among them.
QMutex g_complaintsLock;
QStringList g_complaints;

void complaintsHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        QMutexLocker locker(&g_complaintsLock);
        g_complaints << message;
    }
}

QStringList complaints()
{
    QMutexLocker locker(&g_complaintsLock);
    return g_complaints;
}

TEST(LogHookThreads, InstallAndRemoveWhileOtherThreadsLog)
{
    QTemporaryDir folder;
    const QtMessageHandler original = qInstallMessageHandler(complaintsHandler);
    std::atomic<bool> stop { false };
    std::vector<std::thread> loggers;
    for (int t = 0; t < kLoggers; ++t) {
        loggers.emplace_back([&stop, t] {
            const QMessageLogContext context("threads.cpp", t, "logger", "default");
            for (int i = 0; !stop.load(); ++i) {
                // Qt calls the handler it read before a swap, so a removed hook is still called for a while.
                qtLogHandler(QtDebugMsg, context, QString("logger %1 record %2").arg(t).arg(i));
                std::this_thread::yield();
            }
        });
    }
    for (int round = 0; round < kRounds; ++round) {
        LogHook::install(folder.path());
        qInfo("round %d", round);
        LogHook::remove();
    }
    stop = true;
    for (std::thread& logger : loggers) {
        logger.join();
    }
    qInstallMessageHandler(original);

    EXPECT_TRUE(complaints().isEmpty()) << complaints().join('\n').toStdString();
    QString text;
    for (const QString& name : QDir(folder.path()).entryList({ "*.log" }, QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        text += QString::fromUtf8(file.readAll());
    }
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_TRUE(text.contains(QString("[Info][round %1]").arg(round))) << round;
    }
}

} // namespace
