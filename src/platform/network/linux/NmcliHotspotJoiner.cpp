#include "platform/network/linux/NmcliHotspotJoiner.h"

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

namespace {
constexpr const char* kPassphraseKey = "802-11-wireless-security.psk:";
} // namespace

NmcliHotspotJoiner::NmcliHotspotJoiner(Limits limits)
    : m_limits(limits)
{
}

NmcliHotspotJoiner::Run NmcliHotspotJoiner::run(const QStringList& arguments, int limitMs)
{
    Run result;
    QProcess process;
    process.start(kProgram, arguments);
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

bool NmcliHotspotJoiner::join(const QString& ssid, const QString& passphrase)
{
    run({ "connection", "delete", "id", ssid }, m_limits.deleteMs);
    run({ "connection", "add", "type", "wifi", "con-name", ssid, "ssid", ssid, "wifi-sec.key-mgmt", "wpa-psk",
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
            { "--wait", kActivationWaitSeconds, "connection", "up", "id", ssid, "passwd-file", secrets.fileName() },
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
