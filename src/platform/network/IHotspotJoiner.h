#pragma once

#include <QString>

// Joins this computer to a receiver's own Wi-Fi hotspot. Blocks until joined or given up.
class IHotspotJoiner
{
public:
    virtual ~IHotspotJoiner() = default;

    // True once the system reports the network joined. A name or pass phrase holding a control character is
    // refused before anything is written or run.
    virtual bool join(const QString& ssid, const QString& passphrase) = 0;
};
