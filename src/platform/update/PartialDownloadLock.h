#pragma once

// The rule for leftover partial downloads: the copy that writes one holds this lock on it for as long as the file
// bears its partial name, and a later start removes such a file only when it can take the lock itself, so it
// never removes one that another running copy (or this one) is still writing.
#include <QString>
#include <QStringList>

class PartialDownloadLock
{
public:
    PartialDownloadLock() = default;
    ~PartialDownloadLock();
    PartialDownloadLock(const PartialDownloadLock&) = delete;
    PartialDownloadLock& operator=(const PartialDownloadLock&) = delete;

    // Locks the file open as `fileHandle` until release(), also past the file's own close and rename; take it
    // before the file's first byte. False when another holds it.
    bool hold(int fileHandle);
    void release();

    // Removes each non-empty regular file of this user in `folder` named `prefix` and six letters (the partial
    // names) that nobody holds; links and every other name are left alone. Returns the names removed.
    static QStringList removeLeftovers(const QString& folder, const QString& prefix);

private:
    int m_lockHandle = -1;
};
