/*
 * Turns a receiver's offered location or address text into an http QUrl, giving an empty QUrl
 * instead unless the port is in range, the named host equals the connected receiver's host and the
 * built URL still lies on that host.
 */
#include "collab/image_share/ImageAddress.h"

#include "cast/file/ReceiverUrl.h"

#include <QRegularExpression>

namespace {
constexpr int kMaxPort = 65535;
const char* const kScheme = "http://";
} // namespace

QUrl ImageAddress::fromLocation(const QString& host, const QString& location, const std::string& receiverHost)
{
    // Capture 1 holds the port digits and capture 2 the path from its leading '/'; without a match
    // the port is 0, which the range test refuses.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,5})(/[^@\\\\?#\\s]*)$"));
    const QRegularExpressionMatch match = shape.match(location);
    const int port = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (port < 1 || port > kMaxPort || host != QString::fromStdString(receiverHost)) {
        return {};
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(match.captured(2), QUrl::TolerantMode);
    if (!url.isValid() || !ReceiverUrl::isOnHost(url.toString().toStdString(), receiverHost)) {
        return {};
    }
    return url;
}

QUrl ImageAddress::fromText(const QString& text, const std::string& receiverHost)
{
    const QString prefix = kScheme + QString::fromStdString(receiverHost) + ':';
    if (receiverHost.empty() || !text.startsWith(prefix)) {
        return {};
    }
    return fromLocation(QString::fromStdString(receiverHost), text.mid(prefix.size()), receiverHost);
}
