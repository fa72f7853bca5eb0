/*
 * Linux stub of the virtual camera: the listing is real, but nothing is ever recognised as the
 * virtual camera and registration does nothing.
 */
#include "platform/camera/linux/LinuxVirtualCamera.h"

#include <QCameraInfo>
#include <QDir>

QStringList LinuxVirtualCamera::cameraDescriptions()
{
    QStringList descriptions;
    for (const QCameraInfo& camera : QCameraInfo::availableCameras()) {
        descriptions << camera.description();
    }
    return descriptions;
}

bool LinuxVirtualCamera::isVirtualCamera(const QString&) const
{
    // Always false, so VirtualCameraSetup always moves on to registering the driver library.
    return false;
}

QStringList LinuxVirtualCamera::driverLibraries(const QString& programFolder) const
{
    return { QDir(programFolder).filePath(QString::fromLatin1(kDriverLibrary)) };
}

IVirtualCamera::Registration LinuxVirtualCamera::registerLibrary(const QString&, int)
{
    // Default-constructed, with started false, so the setup logs a failed start and produces no
    // output.
    return {};
}
