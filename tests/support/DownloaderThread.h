#pragma once

// The screenshot downloader on a thread of its own, as the program runs it: the thread's end deletes it there.
#include <QStringList>
#include <QThread>

class FileDownloader;

class DownloaderThread
{
public:
    DownloaderThread(int timeLimitMs, qint64 maxBytes);
    ~DownloaderThread();

    // Downloads `url`: the answers that had come once the first came, none after `waitMs`. They are queued to
    // the calling thread, which also runs the loopback server while it waits.
    QStringList download(const QString& url, int waitMs);

private:
    QThread thread_;
    FileDownloader* downloader_ = nullptr;
};
