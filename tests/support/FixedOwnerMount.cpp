/*
 * Builds the mount in the constructor. It checks for root, /dev/fuse and a backing folder. It then
 * either formats and loop-attaches an exFAT image, or gives the folder away and bind-maps it.
 * run() records the reason for the last failure. The destructor undoes only what succeeded.
 */
#include "support/FixedOwnerMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each tool has 30 s to finish, and gets the same time again after being killed.
constexpr int kToolMs = 30000;
// Small, but above the smallest exFAT that mkfs makes.
constexpr qint64 kImageBytes = 16 * 1024 * 1024;

} // namespace

FixedOwnerMount::FixedOwnerMount(Kind kind, const QString& mountPoint)
    : m_mountPoint(mountPoint)
{
    // Each early return leaves m_mounted false and a reason set, so the destructor has nothing to
    // undo.
    if (::geteuid() != 0) {
        m_skipReason = "mounting a file system needs root";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_skipReason = "no /dev/fuse";
        return;
    }
    if (!m_backing.isValid() || !QDir().mkpath(m_mountPoint)) {
        m_skipReason = "no folder for the mount";
        return;
    }
    if (kind == Kind::ExfatDrive) {
        mountExfat();
    } else {
        mountMapped();
    }
}

FixedOwnerMount::~FixedOwnerMount()
{
    // Unmounted before the loop device is detached, since the file system is still using that
    // device.
    if (m_mounted && !run("umount", { m_mountPoint })) {
        // Still busy (a program that did not end): gone from the tree now, unmounted once the last file closes.
        run("umount", { "-l", m_mountPoint });
    }
    // Detached at once, or by the kernel once the file system lets go of it.
    if (!m_loopDevice.isEmpty()) {
        run("losetup", { "-d", m_loopDevice });
    }
}

void FixedOwnerMount::mountExfat()
{
    const QString image = m_backing.filePath("drive.img");
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kImageBytes)) {
        m_skipReason = "no room for the drive's image";
        return;
    }
    file.close();
    QString device;
    // If either tool fails, m_loopDevice stays empty, so the destructor detaches nothing.
    if (!run("mkfs.exfat", { image }) || !run("losetup", { "--find", "--show", image }, &device)) {
        return;
    }
    // losetup --show prints the device path followed by a newline.
    m_loopDevice = device.trimmed();
    // For example, this gives "uid=4321,gid=4321,umask=000": one owner and group for everything,
    // with all modes open.
    const QString options = QString("uid=%1,gid=%1,umask=000").arg(kDriveOwner);
    m_mounted = run("mount.exfat-fuse", { "-o", options, m_loopDevice, m_mountPoint });
}

void FixedOwnerMount::mountMapped()
{
    const QByteArray folder = QFile::encodeName(m_backing.path());
    // Given to kFolderOwner and opened to everyone, so that root's files made through the mount
    // land in another user's folder.
    if (::chown(folder.constData(), kFolderOwner, kFolderOwner) != 0 || ::chmod(folder.constData(), 0777) != 0) {
        m_skipReason = "the folder behind the mount cannot be given away";
        return;
    }
    // --map=0/4323 shows files owned by root as owned by uid 4323.
    m_mounted = run("bindfs", { QString("--map=0/%1").arg(kRootShownAs), m_backing.path(), m_mountPoint });
}

bool FixedOwnerMount::run(const QString& program, const QStringList& arguments, QString* output)
{
    // The system's tools live in sbin, which a test's PATH may lack.
    QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        // Retried in sbin, because the test's PATH may lack it.
        path = QStandardPaths::findExecutable(program, { "/usr/sbin", "/sbin" });
    }
    if (path.isEmpty()) {
        m_skipReason = program + " is not installed";
        return false;
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(kToolMs)) {
        process.kill();
        // Waits again after the kill, so the QProcess is not destroyed while the tool still runs.
        process.waitForFinished(kToolMs);
        m_skipReason = program + " did not finish";
        return false;
    }
    if (output) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    // A crash counts as a failure just like a nonzero exit code, and stderr becomes part of the
    // reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_skipReason
            = QString("%1 %2 failed: %3")
                  .arg(program, arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}
