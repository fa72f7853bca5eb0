#pragma once

#include <QString>

// Joins this computer to a receiver's own Wi-Fi hotspot. Blocks until joined or given up.
class IHotspotJoiner
{
public:
    virtual ~IHotspotJoiner() = default;

    // True once the system reports the network joined.
    virtual bool join(const QString& ssid, const QString& passphrase) = 0;
};
