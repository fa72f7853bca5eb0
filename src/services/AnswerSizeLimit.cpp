/*
 * Guards QNetworkReply objects by watching their headers and buffered data, aborting a reply that
 * breaks the limit and tagging it with dynamic properties that exceeded and cameEncoded read back.
 * prepare sets the request header before sending; arm must be called before data arrives, since it
 * hooks metaDataChanged and readyRead.
 */
#include "services/AnswerSizeLimit.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

namespace {
// Set on a reply given up for its size or its encoding; the second only for its encoding.
const char* const kTooLargeProperty = "ostrevaTooLarge";
const char* const kEncodedProperty = "ostrevaEncoded";
const QByteArray kIdentity = "identity";

bool isEncoded(const QNetworkReply* reply)
{
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed();
    // No header, or "identity" in any case, counts as unencoded.
    return !coding.isEmpty() && coding.compare(kIdentity, Qt::CaseInsensitive) != 0;
}
} // namespace

void AnswerSizeLimit::prepare(QNetworkRequest& request)
{
    request.setRawHeader("Accept-Encoding", kIdentity);
}

void AnswerSizeLimit::arm(QNetworkReply* reply, qint64 maxBytes)
{
    // A buffer size of 0 would mean no bound at all.
    reply->setReadBufferSize(qMax<qint64>(2 * maxBytes, 1));
    const auto giveUp = [reply](bool encoded) {
        // Only a running reply is tagged and aborted, so a second trigger or one after the reply
        // finished changes nothing.
        if (reply->isRunning()) {
            reply->setProperty(kTooLargeProperty, true);
            reply->setProperty(kEncodedProperty, encoded);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, giveUp] {
        if (isEncoded(reply)) {
            qWarning() << "Web answer given up: it came encoded as" << reply->rawHeader("Content-Encoding").left(40);
            giveUp(true);
        } else if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes) {
            giveUp(false);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes, giveUp] {
        // Counts unread bytes only, so the check watches what is piling up in the buffer.
        if (reply->bytesAvailable() > maxBytes) {
            giveUp(false);
        }
    });
}

bool AnswerSizeLimit::exceeded(const QNetworkReply* reply)
{
    return reply->property(kTooLargeProperty).toBool();
}

bool AnswerSizeLimit::cameEncoded(const QNetworkReply* reply)
{
    return reply->property(kEncodedProperty).toBool();
}
