/*
 * Reads the network name (SSID) of one wireless interface by asking iwgetid, then nmcli, then iw,
 * and stops at the first that gives a non-empty name. All three share one deadline, so a later
 * tool gets only the time the earlier ones left. run() finds each tool through ToolOnPath and
 * starts it with LC_ALL=C. It polls the tool in short steps so that a thread interruption request
 * is noticed, and kills it on a stop or at the deadline. Each parse function turns one tool's
 * standard output into a name and undoes that tool's escaping; an empty result sends read() on to
 * the next tool.
 */
#include "platform/network/linux/WifiNameReader.h"

#include "platform/network/linux/ToolOnPath.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// Polling step while a tool runs, so a stop request is noticed quickly.
constexpr int kPollStepMs = 50;
// Kept back from the limit for reaping a tool that had to be killed.
constexpr int kReapMs = 100;

// nmcli's terse mode escapes ':' and '\' with a backslash.
QString unescapeNmcli(const QString& field)
{
    QString text;
    text.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // A backslash drops out and the next character is kept as it is, so "My\:Net" gives
        // "My:Net". A lone backslash at the very end is kept.
        if (field.at(i) == '\\' && i + 1 < field.size()) {
            ++i;
        }
        text.append(field.at(i));
    }
    return text;
}

// iw writes unprintable bytes, backslashes and edge blanks of an SSID as \xNN.
QByteArray unescapeIw(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Needs the four characters "\xNN" to lie within the field, so for "a\x20" the result is
        // "a ".
        if (field.at(i) == '\\' && i + 3 < field.size() && field.at(i + 1) == 'x') {
            bool ok = false;
            const int value = field.mid(i + 2, 2).toInt(&ok, 16);
            // When the two characters are not hex, the backslash is copied literally and the loop
            // goes on from the next character.
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(field.at(i));
    }
    return bytes;
}

} // namespace

QString WifiNameReader::read(const QString& interfaceName, int timeLimitMs)
{
    if (interfaceName.isEmpty()) {
        return QString();
    }
    // The limit is capped at kTimeLimitMs and kReapMs is held back for a final kill. A limit of
    // 5000 gives 2000 − 100 = 1900 ms. A limit of 100 or less, including a negative one, gives 0
    // ms: the deadline has already passed, so no tool runs.
    const QDeadlineTimer deadline(qMax(0, qMin(timeLimitMs, kTimeLimitMs) - kReapMs));
    QString name = parseIwgetid(run("iwgetid", { interfaceName, "-r" }, deadline));
    if (name.isEmpty()) {
        name = parseNmcli(run("nmcli",
            { "-t", "-f", "ACTIVE,SSID", "device", "wifi", "list", "--rescan", "no", "ifname", interfaceName },
            deadline));
    }
    if (name.isEmpty()) {
        name = parseIw(run("iw", { "dev", interfaceName, "link" }, deadline));
    }
    return name;
}

QString WifiNameReader::parseIwgetid(const QByteArray& output)
{
    return QString::fromUtf8(output).trimmed();
}

QString WifiNameReader::parseNmcli(const QByteArray& output)
{
    // In terse output each line is "ACTIVE:SSID". Only the first line that starts with "yes:"
    // counts, so "no:Other\nyes:Home" gives "Home".
    static const QString kActive = QStringLiteral("yes:");
    for (const QString& line : QString::fromUtf8(output).split('\n')) {
        if (line.startsWith(kActive)) {
            return unescapeNmcli(line.mid(kActive.size())).trimmed();
        }
    }
    return QString();
}

QString WifiNameReader::parseIw(const QByteArray& output)
{
    static const QByteArray kSsid = "SSID: ";
    // Lines of `iw link` are indented, so each is trimmed before it is matched against "SSID: ".
    for (const QByteArray& line : output.split('\n')) {
        const QByteArray field = line.trimmed();
        if (field.startsWith(kSsid)) {
            return QString::fromUtf8(unescapeIw(field.mid(kSsid.size()))).trimmed();
        }
    }
    return QString();
}

QByteArray WifiNameReader::run(const QString& program, const QStringList& arguments, const QDeadlineTimer& deadline)
{
    const QString tool = ToolOnPath::find(program);
    // A tool that is missing from PATH, or a deadline already used up by earlier tools, gives
    // empty output, which read() treats as no name.
    if (deadline.hasExpired() || tool.isEmpty()) {
        return QByteArray();
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Field names and "yes" must not come back translated.
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(tool, arguments, QIODevice::ReadOnly);
    // Kept at 1 ms or more, because a zero or negative wait would not bound the start by the
    // deadline.
    if (!process.waitForStarted(int(qMax<qint64>(1, deadline.remainingTime())))) {
        return QByteArray();
    }
    bool finished = false;
    while (!finished && !deadline.hasExpired()) {
        if (QThread::currentThread()->isInterruptionRequested()) {
            break;
        }
        // Each wait is between 1 and kPollStepMs ms: with 30 ms left it waits 30, with 500 left it
        // waits 50 and then checks for a stop request again.
        finished = process.waitForFinished(int(qBound<qint64>(1, deadline.remainingTime(), kPollStepMs)));
    }
    if (!finished) {
        // A tool stopped early is killed and reaped within the time held back from the deadline,
        // and its partial output is thrown away.
        process.kill();
        process.waitForFinished(kReapMs);
        return QByteArray();
    }
    // A crash or a non-zero exit gives nothing, even when the tool printed something first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QByteArray();
    }
    return process.readAllStandardOutput();
}
