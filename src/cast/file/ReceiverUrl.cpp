/*
 * Parses the receiver host strictly and the address tolerantly, then requires an http scheme, an
 * empty user part and an exactly matching host.
 */
#include "cast/file/ReceiverUrl.h"

#include <QUrl>

bool ReceiverUrl::isOnHost(const std::string& text, const std::string& receiverHost)
{
    QUrl host;
    host.setHost(QString::fromStdString(receiverHost), QUrl::StrictMode);
    if (receiverHost.empty() || !host.isValid() || host.host().isEmpty()) {
        return false;
    }
    const QUrl url(QString::fromStdString(text), QUrl::TolerantMode);
    return url.isValid() && url.scheme() == "http" && url.userInfo().isEmpty() && url.host() == host.host();
}
