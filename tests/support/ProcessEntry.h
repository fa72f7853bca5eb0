#pragma once

// One process as /proc shows it, for tests that look for what a program started and whether it is gone.
#include <QByteArray>
#include <QList>
#include <optional>

struct ProcessEntry
{
    qint64 pid = 0;
    qint64 parent = 0;
    // Tells the process from a later one that reuses its number.
    QByteArray startTime;
    QByteArray name;
    bool zombie = false;

    static std::optional<ProcessEntry> read(qint64 pid);
    // Children of `pid` and their children, as they are now.
    static QList<ProcessEntry> descendantsOf(qint64 pid);
};
