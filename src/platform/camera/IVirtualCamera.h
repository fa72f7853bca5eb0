#pragma once

// The virtual camera through which a receiver's camera reaches the programs on this computer: recognising it
// among the system's cameras, and registering its driver when it is missing.
#include <QString>
#include <QStringList>

class IVirtualCamera
{
public:
    // What one driver registration did; a run that never started has neither output nor error.
    struct Registration
    {
        bool started = false;
        bool finished = false;
        QString output;
        QString error;
    };

    virtual ~IVirtualCamera() = default;

    // The descriptions of the cameras this system lists, in its order.
    virtual QStringList cameraDescriptions() = 0;
    // True when the description is the virtual camera's, so its driver is in place already.
    virtual bool isVirtualCamera(const QString& description) const = 0;
    // The driver libraries inside the program's folder, in the order they are registered.
    virtual QStringList driverLibraries(const QString& programFolder) const = 0;
    // Registers one library; waits at most `timeoutMs` for the registration to start and again for it to end.
    virtual Registration registerLibrary(const QString& library, int timeoutMs) = 0;
};
