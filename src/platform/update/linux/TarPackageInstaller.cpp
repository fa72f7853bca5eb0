#include "platform/update/linux/TarPackageInstaller.h"

#include "platform/PlatformLayer.h"
#include "platform/update/linux/ParentBoundProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

static void initInstallScript()
{
    Q_INIT_RESOURCE(install_update);
}

namespace {

const char* const kScriptResource = ":/update/install_update.sh";
const char* const kScriptName = "install_update.sh";

// `tar -tv` lines begin with the entry's type; `tar -t` gives the names in the same order.
bool entriesAreSafe(const QStringList& verbose, const QStringList& names, const QString& executable)
{
    if (names.isEmpty() || names.size() != verbose.size()) {
        return false;
    }
    const QString top = QString(TarPackageInstaller::kTopFolder) + '/';
    bool hasExecutable = false;
    bool hasPackageFile = false;
    for (int i = 0; i < names.size(); ++i) {
        const QChar type = verbose[i].isEmpty() ? QChar() : verbose[i][0];
        const QString& name = names[i];
        if ((type != '-' && type != 'd') || !name.startsWith(top)) {
            return false;
        }
        const QStringList steps = name.split('/');
        if (steps.contains("..") || steps.contains(".")) {
            return false;
        }
        hasExecutable |= type == '-' && name == top + executable;
        hasPackageFile |= type == '-' && name == top + TarPackageInstaller::kPackageFile;
    }
    return hasExecutable && hasPackageFile;
}

// How long a listing waits for output before it looks whether the program ends.
constexpr int kCancelPollMs = 100;

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

// One listing's lines, read as tar writes them: nothing once it holds more than kMaxEntries lines or a line
// longer than kMaxLineBytes, fails, is still running at `deadline` or is `cancelled`; tar is killed then.
// gzip runs as a child of ours piped into tar, not as tar's own: both end with this program, and a package
// that keeps gzip busy without output cannot keep it running once tar is gone.
std::optional<QStringList> tarList(
    const QString& packagePath, bool verbose, const QDeadlineTimer& deadline, const std::atomic<bool>& cancelled)
{
    ParentBoundProcess gzip;
    ParentBoundProcess tar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    for (QProcess* process : { static_cast<QProcess*>(&gzip), static_cast<QProcess*>(&tar) }) {
        process->setProcessEnvironment(environment);
        // Their complaints would pile up unread.
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    gzip.setStandardInputFile(packagePath);
    gzip.setStandardOutputProcess(&tar);
    gzip.start("gzip", { "-dc" });
    tar.start("tar", { verbose ? "-tvf" : "-tf", "-" });
    const auto giveUp = [&gzip, &tar](const char* reason) -> std::optional<QStringList> {
        qWarning() << "Update package listing given up:" << reason;
        tar.kill();
        gzip.kill();
        tar.waitForFinished();
        gzip.waitForFinished();
        return std::nullopt;
    };
    QStringList lines;
    QByteArray partial;
    for (;;) {
        // False once tar has ended, or when a slice passed without output.
        const bool more = tar.waitForReadyRead(qMin(kCancelPollMs, remainingMs(deadline)));
        partial += tar.readAllStandardOutput();
        for (int end = partial.indexOf('\n'); end >= 0; end = partial.indexOf('\n')) {
            if (end > TarPackageInstaller::kMaxLineBytes) {
                return giveUp("a line too long");
            }
            if (end > 0) {
                lines << QString::fromUtf8(partial.left(end));
            }
            partial.remove(0, end + 1);
            if (lines.size() > TarPackageInstaller::kMaxEntries) {
                return giveUp("too many entries");
            }
        }
        if (partial.size() > TarPackageInstaller::kMaxLineBytes) {
            return giveUp("a line too long");
        }
        if (cancelled) {
            return giveUp("the program ends");
        }
        if (!more && tar.state() == QProcess::NotRunning) {
            break;
        }
        if (!more && deadline.hasExpired()) {
            return giveUp("time limit");
        }
    }
    if (!partial.isEmpty()) {
        lines << QString::fromUtf8(partial);
    }
    if (tar.error() == QProcess::FailedToStart || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0
        || lines.size() > TarPackageInstaller::kMaxEntries) {
        gzip.kill();
        gzip.waitForFinished();
        return std::nullopt;
    }
    // tar reads its input to the end, so gzip has ended or is about to; one that could not inflate it all fails.
    while (gzip.state() != QProcess::NotRunning && !gzip.waitForFinished(qMin(kCancelPollMs, remainingMs(deadline)))) {
        if (cancelled) {
            return giveUp("the program ends");
        }
        if (deadline.hasExpired()) {
            return giveUp("time limit");
        }
    }
    if (gzip.error() == QProcess::FailedToStart || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0) {
        return std::nullopt;
    }
    return lines;
}

} // namespace

TarPackageInstaller::TarPackageInstaller()
    : TarPackageInstaller(Target {})
{
}

TarPackageInstaller::TarPackageInstaller(const Target& target)
    : m_target(target)
{
    initInstallScript();
    if (m_target.installDir.isEmpty()) {
        m_target.installDir = QCoreApplication::applicationDirPath();
    }
    if (m_target.executableName.isEmpty()) {
        m_target.executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }
    if (m_target.pid == 0) {
        m_target.pid = QCoreApplication::applicationPid();
    }
}

QByteArray TarPackageInstaller::script()
{
    initInstallScript();
    QFile file(kScriptResource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TarPackageInstaller::check(const QString& packagePath)
{
    if (!QFileInfo(packagePath).isFile()) {
        qWarning() << "Update package missing:" << packagePath;
        return false;
    }
    const QDeadlineTimer deadline(m_target.listTimeLimitMs);
    const std::optional<QStringList> verbose = tarList(packagePath, true, deadline, m_cancelled);
    const std::optional<QStringList> names
        = verbose ? tarList(packagePath, false, deadline, m_cancelled) : std::nullopt;
    const bool safe = verbose && names && entriesAreSafe(*verbose, *names, m_target.executableName);
    if (!safe) {
        qWarning() << "Update package refused:" << packagePath;
    }
    return safe;
}

void TarPackageInstaller::cancel()
{
    m_cancelled = true;
}

bool TarPackageInstaller::installable(const QString& installDir) const
{
    // Only a folder unpacked from a package is replaced, never a build tree.
    const QFileInfo folder(installDir);
    if (!QFileInfo(QDir(installDir).filePath(kPackageFile)).isFile()) {
        qWarning() << "Not a package installation:" << installDir;
        return false;
    }
    if (!folder.isWritable() || !QFileInfo(folder.absolutePath()).isWritable()) {
        qWarning() << "Installation or its parent folder not writable:" << installDir;
        return false;
    }
    return true;
}

QString TarPackageInstaller::writeScript() const
{
    // A folder of our own each time: nobody else can have put a script where ours goes.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath("ostreva-update-XXXXXX"));
    if (!folder.isValid()) {
        qWarning() << "Cannot make a folder for the install script:" << folder.errorString();
        return {};
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(QDir(folder.path()).filePath(kScriptName));
    const QByteArray text = script();
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
        qWarning() << "Cannot write the install script:" << file.errorString();
        return {};
    }
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    folder.setAutoRemove(false);
    return file.fileName();
}

IPackageInstaller::Outcome TarPackageInstaller::install(const QString& packagePath, const QString& version)
{
    if (!check(packagePath)) {
        return Outcome::Damaged;
    }
    const QString installDir = QDir(m_target.installDir).absolutePath();
    if (!installable(installDir)) {
        return Outcome::Failed;
    }
    const QString scriptPath = writeScript();
    if (scriptPath.isEmpty()) {
        return Outcome::Failed;
    }
    const QStringList arguments { scriptPath, QString::number(m_target.pid), QString::number(m_target.waitSeconds),
        QFileInfo(packagePath).absoluteFilePath(), installDir, m_target.executableName, version };
    if (!PlatformLayer::desktop()->startDetached("bash", arguments, QFileInfo(scriptPath).absolutePath())) {
        qWarning() << "Install script did not start";
        QDir(QFileInfo(scriptPath).absolutePath()).removeRecursively();
        return Outcome::Failed;
    }
    qInfo() << "Install script started:" << scriptPath << "for" << version;
    return Outcome::Started;
}
