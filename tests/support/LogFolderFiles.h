#pragma once

// A log folder as a user's may hold it: earlier runs' logs, named as the program names them, beside files that
// are not the program's (a user's notes, another program's logs when the folder is shared, near misses of the
// program's names). Writer and process tests fill a folder with them and check what stayed.
#include <QString>
#include <QStringList>

namespace LogFolderFiles {

// Files that are not the program's logs, each holding its own name and dated before any earlier run's log, so a
// cleanup that counted them would take them first.
QStringList foreignNames();
void writeForeign(const QString& folder);
// The foreign files that are gone or whose content or time changed.
QStringList changedForeign(const QString& folder);

// `count` earlier runs' logs, one a day up to a month ago; returns their names, oldest first. Named against
// their age (the oldest has the latest name), so removal by time is told apart from removal by name.
QStringList writeEarlierLogs(const QString& folder, int count);
// The files in `folder` named as the program names its logs, by name.
QStringList programLogs(const QString& folder);
// Those of them that are empty.
QStringList emptyProgramLogs(const QString& folder);

} // namespace LogFolderFiles
