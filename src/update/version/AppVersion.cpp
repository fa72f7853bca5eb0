/*
 * Returns the build-defined OSTREVA_APP_VERSION text.
 */
#include "update/AppVersion.h"

QString AppVersion::current()
{
    return QStringLiteral(OSTREVA_APP_VERSION);
}
