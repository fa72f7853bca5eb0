#include "platform/ServiceAddress.h"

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

QString joinServiceFallback()
{
    return QString::fromLatin1(ServiceAddress::kNoJoinService);
}

} // namespace

QString ServiceAddress::of(Service service)
{
    const Entry& entry = kEntries[service];
    if (qEnvironmentVariableIsSet(entry.variable)) {
        return qEnvironmentVariable(entry.variable).trimmed();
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
