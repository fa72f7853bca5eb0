/*
 * Gives the file that would run for a program name by searching the folders of PATH as
 * ProgramEnvironment reports them, not the process's own environment.
 */
#include "platform/network/linux/ToolOnPath.h"

#include "platform/ProgramEnvironment.h"

#include <QStandardPaths>
#include <QStringList>

QString ToolOnPath::find(const QString& program)
{
    // A name with a slash is already a path and comes back unchecked, existing or not.
    if (program.contains(QLatin1Char('/'))) {
        return program;
    }
    const auto path = ProgramEnvironment::value("PATH");
    if (!path) {
        return QStandardPaths::findExecutable(program);
    }
    const QStringList folders = QString::fromLocal8Bit(path->c_str()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An empty list would make Qt search the real PATH instead.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
}
