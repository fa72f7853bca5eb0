/*
 * Runs a FileDownloader on a thread of its own; download() queues the call onto that thread and
 * waits on the caller's thread while finished messages are gathered there.
 */
#include "support/DownloaderThread.h"

#include "media/player/FileDownloader.h"

#include <QTest>

DownloaderThread::DownloaderThread(int timeLimitMs, qint64 maxBytes)
    : downloader_(new FileDownloader)
{
    downloader_->setLimits(timeLimitMs, maxBytes);
    downloader_->moveToThread(&thread_);
    // Deleted on its own thread when the destructor quits and waits.
    QObject::connect(&thread_, &QThread::finished, downloader_, &QObject::deleteLater);
    thread_.start();
}

DownloaderThread::~DownloaderThread()
{
    thread_.quit();
    thread_.wait();
}

QStringList DownloaderThread::download(const QString& url, int waitMs)
{
    // The connection dies with this local receiver, so later messages never touch answers after
    // return.
    QObject receiver;
    QStringList answers;
    QObject::connect(downloader_, &FileDownloader::downloadFinished, &receiver,
        [&answers](const QString& message) { answers.append(message); });
    FileDownloader* downloader = downloader_;
    QMetaObject::invokeMethod(
        downloader, [downloader, url] { downloader->downloadFile(url); }, Qt::QueuedConnection);
    // Processes events while waiting, so queued messages arrive.
    QTest::qWaitFor([&] { return !answers.isEmpty(); }, waitMs);
    return answers;
}
