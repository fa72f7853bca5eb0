#include "platform/files/LockedFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

LockedFile::Opening refused(int descriptor, const QString& reason)
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return { LockedFile::Outcome::Refused, -1, reason };
}

const char* const kAnotherUsersFile = "another user's file";

// Whether `status` is of a file this process's user owns: records never go into a file another user can read,
// change or empty, and such a file is never removed.
bool isOwn(const struct stat& status)
{
    return status.st_uid == ::geteuid();
}

// A look at `path` without following a link or waiting for a pipe; -1 and errno when it cannot be opened.
int openToLook(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

LockedFile::Opening LockedFile::openForAppend(const QString& path, bool create)
{
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (descriptor < 0) {
        const int error = errno;
        switch (error) {
        case ELOOP:
            return refused(-1, "a symbolic link");
        case EISDIR:
            return refused(-1, "a folder");
        case ENXIO:
        case ETXTBSY:
        case EWOULDBLOCK:
            return refused(-1, "not a plain file");
        case EACCES: {
            // A system that protects files in shared folders refuses another user's file already at the open.
            struct stat named
            {
            };
            if (::lstat(QFile::encodeName(path).constData(), &named) == 0 && !isOwn(named)) {
                return refused(-1, kAnotherUsersFile);
            }
            return { Outcome::Failed, -1, systemReason(error) };
        }
        default:
            return { Outcome::Failed, -1, systemReason(error) };
        }
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return refused(descriptor, "not a plain file");
    }
    if (!isOwn(status)) {
        return refused(descriptor, kAnotherUsersFile);
    }
    if (::flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        return refused(descriptor, "locked by another process");
    }
    // Counted under the lock: a file removed by another process between the open and the lock has none left.
    if (::fstat(descriptor, &status) != 0 || status.st_nlink != 1) {
        return refused(descriptor, status.st_nlink == 0 ? "removed meanwhile" : "a file with more than one name");
    }
    // The open only had to pass a pipe; writes to the plain file may wait for the disk as usual.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return { Outcome::Opened, descriptor, QString() };
}

bool LockedFile::removeUnlessHeld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = openToLook(path);
    if (descriptor < 0) {
        // A link of this user's goes as itself; a file that cannot be looked at may be another user's that is being
        // written.
        struct stat link
        {
        };
        return errno == ELOOP && ::lstat(name.constData(), &link) == 0 && isOwn(link)
            && ::unlink(name.constData()) == 0;
    }
    // Removed while the lock is held, so no writer takes this file up in between, and only while the name still
    // leads to the file held: another may have put a new one in its place meanwhile.
    struct stat held
    {
    };
    struct stat named
    {
    };
    const bool removed = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 && isOwn(held)
        && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino
        && ::unlink(name.constData()) == 0;
    ::close(descriptor);
    return removed;
}

bool LockedFile::isOwnFile(const QString& path)
{
    struct stat named
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && S_ISREG(named.st_mode) && isOwn(named);
}

bool LockedFile::isHeld(const QString& path)
{
    const int descriptor = openToLook(path);
    if (descriptor < 0) {
        return false;
    }
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

void LockedFile::close(int descriptor)
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}
