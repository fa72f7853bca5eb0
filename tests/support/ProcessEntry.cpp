/*
 * Parses /proc/<pid>/stat into a ProcessEntry, and walks parent links over a snapshot of all of
 * /proc to collect a process's descendants.
 */
#include "support/ProcessEntry.h"

#include <QDir>
#include <QFile>
#include <QString>

std::optional<ProcessEntry> ProcessEntry::read(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ..."; the name may hold blanks and parentheses.
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open) {
        return std::nullopt;
    }
    // close + 2 skips ") ", so fields[0] is the state, fields[1] the parent and fields[19] the
    // start time.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state is field 3, ppid 4, starttime 22.
    if (fields.size() < 20) {
        return std::nullopt;
    }
    // The process counts as a zombie when its state is "Z"; its name is the text between the outer
    // parentheses.
    return ProcessEntry { pid, fields[1].toLongLong(), fields[19], line.mid(open + 1, close - open - 1),
        fields[0] == "Z" };
}

QList<ProcessEntry> ProcessEntry::descendantsOf(qint64 pid)
{
    QList<ProcessEntry> all;
    // Only numeric directory names are processes, and any whose stat cannot be read are skipped.
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = name.toLongLong(&number);
        if (number) {
            if (const auto entry = read(id)) {
                all << *entry;
            }
        }
    }
    QList<ProcessEntry> found;
    QList<qint64> parents { pid };
    // Breadth-first from pid over one snapshot: each child found is queued so its own children are
    // found too.
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (const ProcessEntry& entry : all) {
            if (entry.parent == parent) {
                found << entry;
                parents << entry.pid;
            }
        }
    }
    return found;
}
