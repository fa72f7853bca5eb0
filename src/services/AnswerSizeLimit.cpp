#include "services/AnswerSizeLimit.h"

#include <QNetworkReply>
#include <QVariant>

namespace {
// Set on a reply given up for its size.
const char* const kTooLargeProperty = "ostrevaTooLarge";
} // namespace

void AnswerSizeLimit::arm(QNetworkReply* reply, qint64 maxBytes)
{
    reply->setReadBufferSize(2 * maxBytes);
    const auto check = [reply, maxBytes](qint64 bytes) {
        if (bytes > maxBytes && reply->isRunning()) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
        [reply, check] { check(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, check] { check(reply->bytesAvailable()); });
}

bool AnswerSizeLimit::exceeded(const QNetworkReply* reply)
{
    return reply->property(kTooLargeProperty).toBool();
}
