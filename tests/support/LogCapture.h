#pragma once

#include "support/CallLog.h"

#include <QtGlobal>
#include <string>
#include <vector>

// Collects the Qt log records of one type written while it lives, from whichever thread writes them.
// One capture at a time; the handler in place before it is put back when it goes.
class LogCapture
{
public:
    explicit LogCapture(QtMsgType type);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The records so far, each as its text; the capture starts empty again.
    std::vector<std::string> take() { return records_.take(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMsgType type_ = QtDebugMsg;
    CallLog records_;
    QtMessageHandler previous_ = nullptr;
};
