/*
 * Downloads a receiver's screenshot over HTTP or HTTPS, checks that the bytes decode as a picture
 * and saves them under a unique name in the screenshot folder. downloadFile starts the request
 * with a size cap and a time limit. onReplyFinished then judges the reply and emits
 * downloadFinished with one message for success and one for every failure. The limits are read
 * when a download starts, so setLimits affects only later downloads.
 */
#include "media/player/FileDownloader.h"

#include "media/NetworkImageDecoder.h"
#include "media/player/ScreenshotFolder.h"
#include "services/AnswerSizeLimit.h"

#include <QDebug>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// The parent argument is ignored and the object is made without a parent; the network manager is
// its child.
FileDownloader::FileDownloader(QObject*)
    : QObject(nullptr)
    , manager_(new QNetworkAccessManager(this))
{
}

void FileDownloader::setLimits(int timeLimitMs, qint64 maxBytes)
{
    timeLimitMs_ = timeLimitMs;
    maxBytes_ = maxBytes;
}

void FileDownloader::fail(const QString& why, const QString& detail)
{
    qDebug() << why << detail;
    emit downloadFinished(tr("Screenshot Failed"));
}

void FileDownloader::downloadFile(QString fileUrl)
{
    const QUrl url = QUrl::fromUserInput(fileUrl);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https")) {
        fail("Download refused:", fileUrl);
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed, except from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    AnswerSizeLimit::prepare(request);
    QNetworkReply* reply = manager_->get(request);
    AnswerSizeLimit::arm(reply, maxBytes_.load());
    // The timer's context is the reply, so it does not fire once the reply is gone. An abort still
    // ends in finished, with an error, so the timeout is reported through the normal failure path.
    QTimer::singleShot(timeLimitMs_.load(), reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { onReplyFinished(reply, url); });
}

void FileDownloader::onReplyFinished(QNetworkReply* reply, const QUrl& url)
{
    // Deleted later because this runs inside the reply's own finished signal.
    reply->deleteLater();
    // The size limit is checked before the network error, so an over-size answer is reported with
    // its size message.
    if (AnswerSizeLimit::exceeded(reply)) {
        fail("Download failed:", QStringLiteral("larger than %1 bytes").arg(maxBytes_.load()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail("Download failed:", reply->errorString());
        return;
    }
    const QByteArray bytes = reply->readAll();
    // Decoded only to prove it is a picture, under the rule every picture from a receiver goes by.
    QString refusal;
    QByteArray decodedFormat;
    if (NetworkImageDecoder::decode(bytes, &refusal, &decodedFormat).isNull()) {
        fail("Download failed:", QStringLiteral("not a picture taken: ") + refusal);
        return;
    }
    const QString format = QString::fromLatin1(decodedFormat);
    const QString folder = ScreenshotFolder::path();
    const QString name = ScreenshotFolder::cleanFileName(url.fileName(QUrl::FullyDecoded), format);
    QString error;
    // The original bytes are saved, not the decoded image. An empty folder path counts as a save
    // failure.
    const QString path = folder.isEmpty() ? QString() : ScreenshotFolder::saveUnique(folder, name, bytes, &error);
    if (path.isEmpty()) {
        fail("Failed to save file:", error);
        return;
    }
    qDebug() << "File saved to:" << path;
    emit downloadFinished(tr("Screenshot \"") + QFileInfo(path).fileName() + tr("\" successfully saved to desktop"));
}
