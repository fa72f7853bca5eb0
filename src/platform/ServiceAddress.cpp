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
};

} // namespace

QString ServiceAddress::of(Service service)
{
    const Entry& entry = kEntries[service];
    if (qEnvironmentVariableIsSet(entry.variable)) {
        return qEnvironmentVariable(entry.variable).trimmed();
    }
    return QString::fromUtf8(entry.buildDefault).trimmed();
}

const char* ServiceAddress::variableName(Service service)
{
    return kEntries[service].variable;
}
