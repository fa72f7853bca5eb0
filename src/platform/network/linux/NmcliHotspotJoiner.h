#pragma once

// Hotspot join through NetworkManager's command-line tool: forget the program's own profile for that network,
// add a WPA2-PSK profile under the program's own name that connects automatically, then bring it up. The pass
// phrase reaches nmcli only through an owner-only temporary file, never its arguments, and the file is gone
// when the join ends. A name or pass phrase holding a control character is refused before anything runs.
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
    // Profiles this program makes are named so; a user's own profiles never are.
    static constexpr const char* kProfilePrefix = "Ostreva ";

    static QString profileName(const QString& ssid);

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
