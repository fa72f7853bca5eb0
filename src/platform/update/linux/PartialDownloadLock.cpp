#include "platform/update/PartialDownloadLock.h"

#include "platform/files/LockedFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

PartialDownloadLock::~PartialDownloadLock()
{
    release();
}

bool PartialDownloadLock::hold(int fileHandle)
{
    release();
    // A descriptor of its own for the same open file: the lock stays while the file is closed and renamed.
    m_lockHandle = fcntl(fileHandle, F_DUPFD_CLOEXEC, 0);
    if (m_lockHandle < 0 || flock(m_lockHandle, LOCK_EX | LOCK_NB) != 0) {
        release();
        return false;
    }
    return true;
}

void PartialDownloadLock::release()
{
    if (m_lockHandle >= 0) {
        close(m_lockHandle);
        m_lockHandle = -1;
    }
}

QStringList PartialDownloadLock::removeLeftovers(const QString& folder, const QString& prefix)
{
    const QRegularExpression partialName("^" + QRegularExpression::escape(prefix) + "[A-Za-z]{6}$");
    QStringList removed;
    const QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!partialName.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat named = {};
        // An empty one may be in the instant between its making and its lock (the writer locks before its first
        // byte), and costs nothing.
        if (lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != getuid()
            || named.st_size == 0) {
            continue;
        }
        // Held by the copy that writes it, or put in place of the file looked at: it stays.
        if (LockedFile::removeUnlessHeld(QFile::decodeName(path))) {
            removed << name;
        }
    }
    return removed;
}
