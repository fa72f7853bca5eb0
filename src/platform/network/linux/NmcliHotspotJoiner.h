#pragma once

// Hotspot join through NetworkManager's command-line tool: forget a profile of that name, add a WPA2-PSK
// profile that connects automatically, then bring it up. The pass phrase reaches nmcli only through an
// owner-only temporary file, never its arguments, and the file is gone when the join ends.
#include "platform/network/IHotspotJoiner.h"

#include <QStringList>

class NmcliHotspotJoiner : public IHotspotJoiner
{
public:
    struct Limits
    {
        int deleteMs = 2000;
        int addMs = 2000;
        int upMs = 5000;
    };
    static constexpr const char* kProgram = "nmcli";
    // nmcli's own wait for the activation, in seconds, inside the last step's limit.
    static constexpr const char* kActivationWaitSeconds = "5";

    NmcliHotspotJoiner() = default;
    explicit NmcliHotspotJoiner(Limits limits);

    bool join(const QString& ssid, const QString& passphrase) override;

private:
    enum class Outcome { Finished, NotFinished };
    struct Run
    {
        Outcome outcome = Outcome::NotFinished;
        int exitCode = -1;
        QByteArray standardError;
        QString errorString;
    };
    // Runs nmcli with these arguments; past the limit it is killed and reaped.
    static Run run(const QStringList& arguments, int limitMs);

    Limits m_limits;
};
