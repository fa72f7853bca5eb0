#pragma once

#include <QString>
#include <QStringList>

// What the sound source needs to know about the loopback device that records the computer's own sound:
// the name to look for among the input devices, and how a missing one is obtained.
class LoopbackSoundDriver
{
public:
    virtual ~LoopbackSoundDriver() = default;
    // The name (or part of a name) that identifies a loopback input device.
    virtual QString deviceName() const = 0;
    virtual QStringList inputDeviceNames() const = 0;
    // A packaged installer to copy out (a resource path), or empty when none ships on this platform.
    virtual QString installerResource() const = 0;
    virtual QString downloadFolder() const = 0;
    // Starts the copied installer; false when this platform starts nothing.
    virtual bool runInstaller(const QString& path) = 0;
    // The manual steps shown when the user declines; they explain how to obtain the device here.
    virtual QString manualSteps() const = 0;
};
