#include "platform/files/LockedFile.h"

#include <QFile>
#include <QFileInfo>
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
constexpr int kMakeAttempts = 3;

// The owner of the folder that holds `path`, or -1 when it cannot be looked at.
uid_t folderOwner(const QString& path)
{
    struct stat folder
    {
    };
    const QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::stat(name.constData(), &folder) == 0 ? folder.st_uid : uid_t(-1);
}

// Whether `status`, of a file in `path`'s folder, counts as this process's user's: records never go into a file
// another user can read, change or empty, and such a file is never removed. A file of the folder's owner counts
// too: that owner can remove or replace any file there anyway, and a drive that keeps no owners (FAT, exFAT,
// NTFS, an SMB share) shows its one mount owner for the folder and every file in it, whoever made them.
bool isOwn(const struct stat& status, const QString& path)
{
    return status.st_uid == ::geteuid() || status.st_uid == folderOwner(path);
}

// A look at `path` without following a link or waiting for a pipe; -1 and errno when it cannot be opened.
int openToLook(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Opens `name` for appending, never through a link nor waiting for a pipe's reader. With `create` a missing file is
// made, apart from the open of one that exists, so that `made` tells which it was; -1 and errno when neither works.
int openOrMake(const QByteArray& name, bool create, bool* made)
{
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    *made = false;
    if (!create) {
        return ::open(name.constData(), flags);
    }
    // A file removed between the two opens is made again.
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        const int descriptor = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
        if (descriptor >= 0) {
            *made = true;
            return descriptor;
        }
        if (errno != EEXIST) {
            return -1;
        }
        const int existing = ::open(name.constData(), flags);
        if (existing >= 0 || errno != ENOENT) {
            return existing;
        }
    }
    return -1;
}

// Removes `name` under an exclusive lock on `descriptor`, open on it, so no writer takes the file up in between, and
// only while the name still leads to that file (another may have put a new one in its place meanwhile) and `mayGo`
// lets the file held go.
template <typename MayGo> bool removeUnderLock(int descriptor, const QByteArray& name, MayGo mayGo)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 && mayGo(held)
        && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino
        && ::unlink(name.constData()) == 0;
}

} // namespace

LockedFile::Opening LockedFile::openForAppend(const QString& path, bool create)
{
    const QByteArray name = QFile::encodeName(path);
    bool made = false;
    const int descriptor = openOrMake(name, create, &made);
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
            if (::lstat(name.constData(), &named) == 0 && !isOwn(named, path)) {
                return refused(-1, kAnotherUsersFile);
            }
            return { Outcome::Failed, -1, systemReason(error) };
        }
        default:
            return { Outcome::Failed, -1, systemReason(error) };
        }
    }
    // Nothing made here is left behind empty because it could not be used, unless someone has taken it up meanwhile.
    const auto refuse = [&](const char* reason) {
        if (made) {
            removeUnderLock(descriptor, name, [](const struct stat& held) { return held.st_size == 0; });
        }
        return refused(descriptor, reason);
    };
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return refuse("not a plain file");
    }
    if (!isOwn(status, path)) {
        return refuse(kAnotherUsersFile);
    }
    if (::flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        return refuse("locked by another process");
    }
    // Counted under the lock: a file removed by another process between the open and the lock has none left.
    if (::fstat(descriptor, &status) != 0 || status.st_nlink != 1) {
        return refuse(status.st_nlink == 0 ? "removed meanwhile" : "a file with more than one name");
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
        return errno == ELOOP && ::lstat(name.constData(), &link) == 0 && isOwn(link, path)
            && ::unlink(name.constData()) == 0;
    }
    const bool removed
        = removeUnderLock(descriptor, name, [&path](const struct stat& held) { return isOwn(held, path); });
    ::close(descriptor);
    return removed;
}

bool LockedFile::isOwnFile(const QString& path)
{
    struct stat named
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && S_ISREG(named.st_mode) && isOwn(named, path);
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
