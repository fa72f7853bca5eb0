#include "platform/network/linux/NmcliHotspotJoiner.h"

#include "platform/network/linux/ToolOnPath.h"

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

namespace {
constexpr const char* kPassphraseKey = "802-11-wireless-security.psk:";

// nmcli's pass-phrase file holds one setting a line: a line break would add a setting of the receiver's choice.
bool holdsControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            return true;
        }
    }
    return false;
}
} // namespace

NmcliHotspotJoiner::NmcliHotspotJoiner(Limits limits)
    : m_limits(limits)
{
}

NmcliHotspotJoiner::Run NmcliHotspotJoiner::run(const QStringList& arguments, int limitMs)
{
    Run result;
    const QString tool = ToolOnPath::find(kProgram);
    if (tool.isEmpty()) {
        result.errorString = QStringLiteral("%1 is not on PATH").arg(kProgram);
        return result;
    }
    QProcess process;
    process.start(tool, arguments);
    // False at once when nmcli cannot start, else at the limit.
    if (process.waitForFinished(limitMs) && process.exitStatus() == QProcess::NormalExit) {
        result.outcome = Outcome::Finished;
        result.exitCode = process.exitCode();
        result.standardError = process.readAllStandardError();
        return result;
    }
    result.errorString = process.errorString();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    return result;
}

QString NmcliHotspotJoiner::profileName(const QString& ssid)
{
    return QLatin1String(kProfilePrefix) + ssid;
}

bool NmcliHotspotJoiner::join(const QString& ssid, const QString& passphrase)
{
    if (holdsControlCharacter(ssid) || holdsControlCharacter(passphrase)) {
        qDebug() << "Error: hotspot name or pass phrase holds a control character; not joined.";
        return false;
    }
    // Only a profile of the program's own name is replaced, never one the user made.
    const QString profile = profileName(ssid);
    run({ "connection", "delete", "id", profile }, m_limits.deleteMs);
    run({ "connection", "add", "type", "wifi", "con-name", profile, "ssid", ssid, "wifi-sec.key-mgmt", "wpa-psk",
            "connection.autoconnect", "yes" },
        m_limits.addMs);

    // QTemporaryFile is created readable and writable by the owner only, and removed with this object.
    QTemporaryFile secrets(QDir::tempPath() + "/ostreva-hotspot-XXXXXX");
    Run up;
    if (!secrets.open()) {
        up.errorString = secrets.errorString();
    } else {
        secrets.write(kPassphraseKey + passphrase.toUtf8() + '\n');
        secrets.flush();
        up = run(
            { "--wait", kActivationWaitSeconds, "connection", "up", "id", profile, "passwd-file", secrets.fileName() },
            m_limits.upMs);
    }
    if (up.outcome == Outcome::Finished && up.exitCode == 0) {
        return true;
    }
    if (up.outcome == Outcome::Finished) {
        qDebug() << "Failed to connect. Error output:" << up.standardError;
    } else {
        qDebug() << "Error:" << up.errorString;
    }
    return false;
}
