#pragma once

#include "platform/capture/LoopbackSoundDriver.h"

// PulseAudio (or PipeWire's Pulse server) gives every output a ".monitor" source; no installer ships.
class PulseLoopbackSoundDriver : public LoopbackSoundDriver
{
public:
    static constexpr const char* kMonitorSuffix = ".monitor";

    QString deviceName() const override;
    QStringList inputDeviceNames() const override;
    QString installerResource() const override;
    QString downloadFolder() const override;
    bool runInstaller(const QString& path) override;
    QString manualSteps() const override;
};
