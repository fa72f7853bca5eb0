#pragma once

// Routes every Qt message to the log writer and then to the handler that was there before, unless that
// was Qt's own console handler.
#include "services/WriteLog.h"

#include <QString>
#include <QtGlobal>

class LogHook
{
public:
    // Starts the writer and installs qtLogHandler, keeping the previous handler for it. A writer made here
    // writes into `logFolder`; empty: WriteLog::defaultLogFolder(). `oldFiles` goes to WriteLog::initLog().
    static void install(
        const QString& logFolder = QString(), WriteLog::OldFiles oldFiles = WriteLog::OldFiles::RemoveAtStart);
    // Puts the previous handler back, then stops the writer after its last flush. The end of main calls it.
    static void remove();
    static QtMessageHandler previousHandler();
};

void qtLogHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
