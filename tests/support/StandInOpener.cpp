/*
 * Writes a shell script named xdg-open into a per-process temporary folder, which
 * putFolderFirstOnPath prepends to PATH, so a program that launches xdg-open runs the script
 * instead. The script writes each argument on its own line to the arguments file, then runs the
 * caller's closing line. hasRun and arguments read that file, and the destructor deletes the
 * folder.
 */
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

bool StandInOpener::putFolderFirstOnPath()
{
    return setenv("PATH", (QFile::encodeName(folder()) + ":" + qgetenv("PATH")).constData(), 1) == 0;
}

QString StandInOpener::folder()
{
    // Chosen once, from the temporary folder the program started with.
    static const QString path
        = QString::fromLocal8Bit(qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR"))
        + QStringLiteral("/ostreva-opener-%1").arg(getpid());
    return path;
}

StandInOpener::StandInOpener(const QString& end, const QString& interpreter)
{
    // Clears any script and record left by an earlier instance, so hasRun stays false until this
    // opener runs.
    QDir(folder()).removeRecursively();
    QFile opener(folder() + "/xdg-open");
    if (!QDir().mkpath(folder()) || !opener.open(QIODevice::WriteOnly)) {
        return;
    }
    // The record appears whole, by a rename, so a test never reads half of it.
    opener.write(QStringLiteral("#!%1\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '%2.part'\n"
                                "mv '%2.part' '%2'\n%3\n")
                     .arg(interpreter, argumentsFile(), end)
                     .toUtf8());
    opener.close();
    m_ready = opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

StandInOpener::~StandInOpener()
{
    QDir(folder()).removeRecursively();
}

bool StandInOpener::hasRun() const
{
    return QFile::exists(argumentsFile());
}

QStringList StandInOpener::arguments() const
{
    QFile file(argumentsFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The record ends with a newline, so split leaves an empty last element; for example "a\nb\n"
    // gives a, b and "", and this drops the "".
    lines.removeLast();
    return lines;
}
