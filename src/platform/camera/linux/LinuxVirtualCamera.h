#pragma once

#include "platform/camera/IVirtualCamera.h"

// No virtual camera driver ships for Linux: no listed camera is taken for it, and registering its library
// starts nothing and reports that the registration did not start.
class LinuxVirtualCamera : public IVirtualCamera
{
public:
    // Where the driver would lie inside the program's folder.
    static constexpr const char* kDriverLibrary = "virtualCamera/lib/virtualsource.so";

    QStringList cameraDescriptions() override;
    bool isVirtualCamera(const QString& description) const override;
    QStringList driverLibraries(const QString& programFolder) const override;
    Registration registerLibrary(const QString& library, int timeoutMs) override;
};
