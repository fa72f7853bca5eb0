#pragma once

// The wireless network an interface is joined to, asked of the usual Linux tools in turn. All of them
// together never take longer than the time limit, so a caller on the main thread is never held long.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

class WifiNameReader
{
public:
    static constexpr int kTimeLimitMs = 2000;

    // iwgetid, then nmcli, then iw; "" when none names a network in time. Stops early when the calling
    // QThread is asked to stop.
    static QString read(const QString& interfaceName, int timeLimitMs = kTimeLimitMs);

    static QString parseIwgetid(const QByteArray& output);
    static QString parseNmcli(const QByteArray& output);
    static QString parseIw(const QByteArray& output);

private:
    static QByteArray run(const QString& program, const QStringList& arguments, const QDeadlineTimer& deadline);
};
