/*
 * A static Qt handler passes records of the chosen type to the one capture that is active.
 */
#include "support/LogCapture.h"

#include <QString>
#include <atomic>

namespace {
// Atomic, since the handler may run on any thread.
std::atomic<LogCapture*> active { nullptr };
} // namespace

LogCapture::LogCapture(QtMsgType type)
    : type_(type)
{
    // Set before the handler goes in, so the first record finds it; records of other types are
    // dropped, not passed on.
    active = this;
    previous_ = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
    active = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    LogCapture* capture = active;
    if (capture != nullptr && type == capture->type_) {
        capture->records_.add(message.toStdString());
    }
}
