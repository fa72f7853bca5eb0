/*
 * Checks whether the virtual camera is present and, if it is not, registers each driver library in
 * turn, logging every step at debug level. The parameterless overload uses the platform camera and
 * the running program's folder, and the second overload lets tests pass a fake camera and folder.
 */
#include "platform/camera/VirtualCameraSetup.h"

#include "platform/PlatformLayer.h"
#include "platform/camera/IVirtualCamera.h"

#include <QCoreApplication>
#include <QDebug>

void VirtualCameraSetup::ensureInstalled()
{
    ensureInstalled(*PlatformLayer::virtualCamera(), QCoreApplication::applicationDirPath());
}

void VirtualCameraSetup::ensureInstalled(IVirtualCamera& camera, const QString& programFolder)
{
    // Stops at the first listed description that is non-empty and recognised, so once a driver is
    // installed nothing is registered. Empty descriptions are never passed to isVirtualCamera.
    for (const QString& description : camera.cameraDescriptions()) {
        qDebug().noquote() << "Camera Name:" << description;
        if (!description.isEmpty() && camera.isVirtualCamera(description)) {
            return;
        }
    }
    for (const QString& library : camera.driverLibraries(programFolder)) {
        qDebug().noquote() << "Registering DLL in:" << library;
        const IVirtualCamera::Registration run = camera.registerLibrary(library, kRegistrationTimeoutMs);
        // A failure only skips this library, and the next one is still tried. Output and error are
        // logged only for runs that both started and finished.
        if (!run.started) {
            qDebug().noquote() << "Failed to start process for:" << library;
            continue;
        }
        if (!run.finished) {
            qDebug().noquote() << "Failed to finish process for:" << library;
            continue;
        }
        qDebug().noquote() << "Output:" << run.output;
        qDebug().noquote() << "Error:" << run.error;
    }
}
