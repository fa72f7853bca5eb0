/*
 * Starts Xvfb with the requested screen, reads the display number the server writes on standard
 * output, and stops the server when destroyed.
 */
#include "support/PrivateXServer.h"

#include <QDeadlineTimer>

namespace {

constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;

} // namespace

PrivateXServer::PrivateXServer(int width, int height)
{
    // Screen geometry at 24-bit depth, such as 1280x720x24.
    const QString screen = QString("%1x%2x24").arg(width).arg(height);
    // -displayfd 1: the server prints its display number on standard output once it accepts clients.
    m_server.start("Xvfb", { "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset" });
    if (!m_server.waitForStarted(kStartMs)) {
        return;
    }
    const QDeadlineTimer deadline(kStartMs);
    QByteArray output;
    // Reads until a full line arrives, the deadline passes or the server exits, waiting at least 1
    // ms on each pass.
    while (!output.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += m_server.readAllStandardOutput();
    }
    if (output.contains('\n')) {
        // Output "12\n" gives ":12"; without a newline, display() stays empty.
        m_display = ":" + QString::fromLatin1(output.trimmed());
    }
}

PrivateXServer::~PrivateXServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        // Terminate first, and kill only if the server has not ended within kStopMs.
        if (!m_server.waitForFinished(kStopMs)) {
            m_server.kill();
            m_server.waitForFinished(kStopMs);
        }
    }
}
