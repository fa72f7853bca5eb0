#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches a receiver's screenshot over http(s) on its own thread and saves it to the desktop's "ScreenShot"
// folder, only when the bytes decode as a picture a receiver may send (NetworkImageDecoder).
class FileDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeLimitMs = 30000;
    static constexpr qint64 kDefaultMaxBytes = 32 * 1024 * 1024;

    explicit FileDownloader(QObject* parent = nullptr);

    // May be called from any thread; applies to downloads started afterwards.
    void setLimits(int timeLimitMs, qint64 maxBytes);

signals:
    void downloadFinished(QString message);

public slots:
    void downloadFile(QString fileUrl);

private:
    void onReplyFinished(QNetworkReply* reply, const QUrl& url);
    void fail(const QString& why, const QString& detail);

    QNetworkAccessManager* manager_ = nullptr;
    std::atomic<int> timeLimitMs_ { kDefaultTimeLimitMs };
    std::atomic<qint64> maxBytes_ { kDefaultMaxBytes };
};
