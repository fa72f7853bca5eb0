#pragma once

// Addresses of the outside web services. None is built in: each comes from its environment variable, read on
// every call, else from the default the build was configured with (empty unless set).
#include <QString>

class ServiceAddress
{
public:
    enum Service {
        Update, // OSTREVA_UPDATE_URL: base of the update query
        Website, // OSTREVA_WEBSITE_URL: base of the help and privacy pages
        Probe, // OSTREVA_PROBE_URL: the reachability probe
        Join, // OSTREVA_JOIN_URL: the join-code service; else the simulated receivers' own, else kNoJoinService
    };
    // Fails at once without reaching any network.
    static constexpr const char* kNoJoinService = "http://join.invalid";

    static QString of(Service service);
    static const char* variableName(Service service);
};
