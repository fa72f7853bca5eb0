#pragma once

#include "collab/image_share/ImageData.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

// The image share's downloads, on the listener's own thread: one queue of jobs (offered sets and cropped
// images) run one at a time in arrival order, each picture fetched without blocking the thread and decoded
// here (NetworkImageDecoder), so the main thread only makes pixmaps. A picture that fails, is cut short, takes
// too long or is too large is left out of its set (or gives an empty crop); a partial body never counts as a
// picture. A set takes at most maxSetEntries entries and maxSetDecodedBytes of decoded pictures.
// Each job carries the ticket it was asked with (counted up from 1); a share's end names the last ticket it ends.
class Worker : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxSetDecodedBytes = 512LL * 1024 * 1024;
    static constexpr int kMaxSetEntries = 256;

    struct Limits
    {
        int timeLimitMs;
        qint64 maxBytes;
        qint64 maxSetBytes;
        qint64 maxSetDecodedBytes = kMaxSetDecodedBytes;
        int maxSetEntries = kMaxSetEntries;
    };
    // As for a screenshot, and a cap on a whole set.
    static Limits defaultLimits();

    // receiverHost gives the connected receiver's host at the time of each job; it is called on this thread.
    explicit Worker(std::function<std::string()> receiverHost);
    ~Worker() override;

    // Any thread; applies to pictures started afterwards.
    void setLimits(const Limits& limits);
    // Any thread: from the next step on nothing more is fetched, decoded or reported; the open download ends
    // with the worker.
    void cancel();

public slots:
    // Entries "<key>=<id>&<key>=<location>" offered by the receiver at host.
    void handleDownload(QString deviceId, QStringList imageInfos, QString host, quint64 ticket);
    void handleCrop(QString deviceId, QString id, QString url, quint64 ticket);
    // Every job up to that ticket goes, its open download too, and one that arrives later is refused; then
    // jobsDropped. Later tickets run as usual, whether queued before this or after.
    void dropJobs(quint64 upToTicket);

signals:
    void downloadCompleted(QString deviceId, QList<ImageData> imageDataList, quint64 ticket);
    // data is empty when the picture could not be had.
    void cropCompleted(QString deviceId, ImageData image, quint64 ticket);
    // Nothing of the jobs dropped comes after this.
    void jobsDropped(quint64 upToTicket);

private:
    struct Entry
    {
        QString id;
        QUrl url;
    };
    struct Job
    {
        bool crop = false;
        quint64 ticket = 0;
        QString deviceId;
        std::deque<Entry> entries;
        QList<ImageData> done;
        qint64 setBytes = 0;
        qint64 decodedBytes = 0;
    };

    void push(Job job);
    void runNext();
    void fetch(const Entry& entry);
    void onFinished(QNetworkReply* reply, const Entry& entry, qint64 allowance);
    void finishJob();
    // Decodes a fetched picture into `data`; false when the set has no room left for it.
    bool decodeInto(ImageData& data, const QByteArray& bytes, Job& job);

    std::function<std::string()> receiverHost_;
    std::atomic<int> timeLimitMs_;
    std::atomic<qint64> maxBytes_;
    std::atomic<qint64> maxSetBytes_;
    std::atomic<qint64> maxSetDecodedBytes_;
    std::atomic<int> maxSetEntries_;
    std::atomic<bool> cancelled_ { false };
    QNetworkAccessManager* network_ = nullptr;
    std::deque<Job> jobs_;
    quint64 endedUpTo_ = 0;
    bool running_ = false;
    QPointer<QNetworkReply> reply_;
};
