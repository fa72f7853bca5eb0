#pragma once

// A made-up camera list and driver layout; records every registration asked for and answers with the result
// the test chose, starting nothing.
#include "platform/camera/IVirtualCamera.h"

#include <QList>
#include <memory>

class FakeVirtualCamera : public IVirtualCamera
{
public:
    struct Call
    {
        QString library;
        int timeoutMs = 0;
    };

    // Installs a fresh fake and returns it; uninstall() puts the system's back.
    static std::shared_ptr<FakeVirtualCamera> install();
    static void uninstall();

    QStringList cameras;
    // A listed description equal to this one is the virtual camera.
    QString virtualCameraName = "Fake Virtual Camera";
    // Library names below the program folder.
    QStringList libraries { "camera/one.lib", "camera/two.lib" };
    Registration result;

    int listings = 0;
    QList<Call> registrations;

    QStringList cameraDescriptions() override;
    bool isVirtualCamera(const QString& description) const override;
    QStringList driverLibraries(const QString& programFolder) const override;
    Registration registerLibrary(const QString& library, int timeoutMs) override;
};
