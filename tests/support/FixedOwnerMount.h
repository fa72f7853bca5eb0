#pragma once

// A folder on a file system that shows owners of its own instead of who made each file, mounted as the system
// mounts one, through FUSE:
// - an exFAT drive (a small image on a loop device) mounted with one owner and every mode open, as a USB stick, a
//   dual-boot data partition or an SMB share shows itself: that owner for the drive and every file on it;
// - a folder of another user's where whatever root makes shows as a third user's, as on a share that maps root
//   to an account of its own.
// Making one needs root, /dev/fuse, loop devices and the tools; where it cannot be made, skipReason() says why.
// Whatever was made is unmounted and detached again when the object goes, however the test ended.
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

class FixedOwnerMount
{
public:
    // The owner the exFAT drive shows for everything on it.
    static constexpr uid_t kDriveOwner = 4321;
    // The bindfs folder's owner, and the owner it shows for what root makes there.
    static constexpr uid_t kFolderOwner = 4322;
    static constexpr uid_t kRootShownAs = 4323;

    enum class Kind {
        // An empty exFAT drive.
        ExfatDrive,
        // kFolderOwner's open folder, root's files in it shown as kRootShownAs's.
        RootShownAsAnother,
    };

    // Mounted on `mountPoint`, which is made if missing.
    FixedOwnerMount(Kind kind, const QString& mountPoint);
    FixedOwnerMount(const FixedOwnerMount&) = delete;
    FixedOwnerMount& operator=(const FixedOwnerMount&) = delete;
    ~FixedOwnerMount();

    bool isMounted() const { return m_mounted; }
    // Why the mount could not be made; empty once it is.
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_mountPoint; }

private:
    void mountExfat();
    void mountMapped();
    // Runs a tool; false, with the reason kept as the skip reason, when it cannot start or fails.
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);

    QString m_mountPoint;
    // The image or the folder behind the mount.
    QTemporaryDir m_backing;
    QString m_loopDevice;
    bool m_mounted = false;
    QString m_skipReason;
};
