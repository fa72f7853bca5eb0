#pragma once

// Files in a folder that other processes share: another copy of the program, another user's, or anyone who can
// write there. A file is written only when it is a plain file of its own, of this user's (never through a link),
// held with a shared lock for as long as it is written, and removed only when it is this user's and nobody holds it.
// A file counts as this user's when its owner is this user or the owner of the folder that holds it, as on a drive
// that keeps no owners, where the folder and every file show the mount's one owner.
#include <QString>

class LockedFile
{
public:
    enum class Outcome {
        Opened,
        // The name holds something that must not be written as a log: a link, a folder, a pipe, another user's
        // file, a file with a second name, or a file another process is removing.
        Refused,
        // The system refused the open itself: no access, no room, no folder.
        Failed,
    };

    struct Opening
    {
        Outcome outcome = Outcome::Failed;
        // Open for appending and under a shared lock while Opened; closing it releases the lock.
        int descriptor = -1;
        // Why, unless Opened.
        QString reason;
    };

    // Opens `path` for appending, making it when `create` and it is missing; never follows a link and never waits
    // for a pipe's reader. A file made here and then refused is removed again.
    static Opening openForAppend(const QString& path, bool create);
    // Removes `path` unless another open file holds a lock on it or it is another user's; a link goes, never what
    // it points to. False when it stays.
    static bool removeUnlessHeld(const QString& path);
    // Whether `path` itself (not what a link points to) is a plain file of this user's.
    static bool isOwnFile(const QString& path);
    // Whether another open file holds a lock on `path`.
    static bool isHeld(const QString& path);
    // Closes a descriptor openForAppend() gave, with its lock.
    static void close(int descriptor);
};
