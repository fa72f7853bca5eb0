#pragma once

// A new copy of the program asked for while this one is still running. It is only recorded here: the start-up
// starts it after the window is gone and the single-instance lock is free, so the copy can take the lock and the
// two never write the settings at once.
#include <QString>
#include <QStringList>

class RestartRequest
{
public:
    struct Launch
    {
        QString program;
        QStringList arguments;
        QString folder;
    };

    // This program again: its file, its arguments without the program name, its own folder.
    static void record();
    static bool isPending();
    // The recorded launch, which is then no longer pending.
    static Launch take();
    static void clear();
};
