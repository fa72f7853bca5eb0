#include "platform/ServiceAddress.h"

#include "platform/ProgramEnvironment.h"
#include "platform/hub/sim/SimHub.h"

namespace {

struct Entry
{
    const char* variable;
    const char* buildDefault;
};

// The build defaults come from CMake cache entries of the same names.
const Entry kEntries[] = {
    { "OSTREVA_UPDATE_URL", OSTREVA_DEFAULT_UPDATE_URL },
    { "OSTREVA_WEBSITE_URL", OSTREVA_DEFAULT_WEBSITE_URL },
    { "OSTREVA_PROBE_URL", OSTREVA_DEFAULT_PROBE_URL },
    { "OSTREVA_JOIN_URL", "" },
};

// With the simulated receivers their own service answers, so codes work without any network.
QString joinServiceFallback()
{
    if (const auto sim = SimHub::current()) {
        const std::string url = sim->joinCodeServiceUrl();
        if (!url.empty()) {
            return QString::fromStdString(url);
        }
    }
    return QString::fromLatin1(ServiceAddress::kNoJoinService);
}

} // namespace

QString ServiceAddress::of(Service service)
{
    const Entry& entry = kEntries[service];
    if (const auto set = ProgramEnvironment::value(entry.variable)) {
        return QString::fromLocal8Bit(set->c_str()).trimmed();
    }
    const QString builtIn = QString::fromUtf8(entry.buildDefault).trimmed();
    if (service == Join && builtIn.isEmpty()) {
        return joinServiceFallback();
    }
    return builtIn;
}

const char* ServiceAddress::variableName(Service service)
{
    return kEntries[service].variable;
}
