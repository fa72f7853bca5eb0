/*
 * Compares versions with QVersionNumber and builds the service's number by joining the first three
 * parts, each made only of digits; any further parts are ignored.
 */
#include "update/VersionCompare.h"

#include <QStringList>
#include <QVersionNumber>

bool isNewer(const QString& candidate, const QString& current)
{
    return QVersionNumber::fromString(candidate) > QVersionNumber::fromString(current);
}

std::optional<int> versionCode(const QString& version)
{
    const QStringList parts = version.split('.');
    if (parts.size() < 3) {
        return std::nullopt;
    }
    QString digits;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        digits += part;
    }
    bool ok = false;
    // A join too long for int, such as "99999.99999.99999", fails toInt and yields none.
    const int code = digits.toInt(&ok, 10);
    return ok ? std::optional<int>(code) : std::nullopt;
}
