/*
 * Turns a receiver's reports about a shared file into Qt signals, and sends the control window's
 * play state and position back through the file manager. The constructor moves a FileDownloader
 * onto a thread of its own and links it by signals across threads. onSendFile emits startDownload
 * for image URLs, and the downloader's downloadFinished comes back as emit_onScreenShotResult.
 * changeState and changePosition report against the file_ and to_ last given to setInfo, so
 * setInfo comes first. Position and duration text goes through readNumber, and a report it cannot
 * read is dropped.
 */
#include "media/player/MediaPlayerStatusAdaptor.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "media/player/FileDownloader.h"
#include "services/WorkerThreadStop.h"

#include <QDebug>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

// The downloader is made without a parent so it can move to another thread, where the thread's
// finished signal later deletes it.
MediaPlayerStatusAdaptor::MediaPlayerStatusAdaptor(QObject*)
    : QObject(nullptr)
    , downloadThread_(new QThread(this))
    , downloader_(new FileDownloader)
{
    // Reports cross threads with these arguments.
    qRegisterMetaType<std::string>("std::string");
    // From here on, downloadFile runs on downloadThread_, because startDownload reaches it across
    // threads as a queued call.
    downloader_->moveToThread(downloadThread_);
    connect(downloadThread_, &QThread::finished, downloader_, &QObject::deleteLater);
    connect(this, &MediaPlayerStatusAdaptor::startDownload, downloader_, &FileDownloader::downloadFile);
    // The lambda runs on this object's thread, so emit_onScreenShotResult leaves from here
    // whichever thread did the download.
    connect(downloader_, &FileDownloader::downloadFinished, this, [this](const QString& message) {
        qDebug() << message;
        emit emit_onScreenShotResult(message);
    });
    downloadThread_->start(QThread::InheritPriority);
}

MediaPlayerStatusAdaptor::~MediaPlayerStatusAdaptor()
{
    // Ending the thread also deletes the downloader, on its own thread. What a thread left running reports
    // reaches no one.
    WorkerThreadStop::stop(downloadThread_, kStopWaitMs, "Screenshot download thread");
}

void MediaPlayerStatusAdaptor::setInfo(std::string file, std::string to)
{
    file_ = std::move(file);
    to_ = std::move(to);
}

// Matching ignores case: "MP4" becomes "mp4" and gives "video", while an unknown or empty
// extension gives an empty string.
std::string MediaPlayerStatusAdaptor::getMediaType(const std::string& extension)
{
    static const char* const kVideo[] = { "mp4", "avi", "flv", "mov", "mkv", "ts", "rmvb", "webm" };
    static const char* const kAudio[] = { "mp3", "aac", "wav", "ogg", "flac" };
    static const char* const kImage[] = { "jpg", "jpeg", "png", "gif", "bmp", "webp" };
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto in = [&lower](const auto& list) {
        return std::any_of(std::begin(list), std::end(list), [&lower](const char* e) { return lower == e; });
    };
    if (in(kVideo)) {
        return "video";
    }
    if (in(kAudio)) {
        return "audio";
    }
    if (in(kImage)) {
        return "image";
    }
    return {};
}

std::string MediaPlayerStatusAdaptor::extensionOf(const std::string& file)
{
    // A query or fragment after the file name must not hide its type.
    const QUrl url(QString::fromStdString(file));
    const std::string path = url.isValid() && !url.scheme().isEmpty() ? url.path().toStdString() : file;
    const size_t dot = path.rfind('.');
    // With no dot, the whole path comes back, and it matches no list in getMediaType.
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

std::optional<qlonglong> MediaPlayerStatusAdaptor::readNumber(const std::string& text)
{
    // errno is cleared first because strtoll only sets it on failure. "12abc" gives 12, "abc"
    // gives nothing because end stays at the start, and a value beyond 64 bits is rejected through
    // ERANGE.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE) {
        return std::nullopt;
    }
    return qlonglong(value);
}

void MediaPlayerStatusAdaptor::onSendFile(const std::string& file, const std::string&, const std::string&)
{
    qDebug().noquote() << QString::fromStdString("got file url:::::::::::::" + file);
    // Only an image extension starts a download; any other file is just logged.
    if (getMediaType(extensionOf(file)) == "image") {
        emit startDownload(QString::fromStdString(file));
    }
}

void MediaPlayerStatusAdaptor::onUpdatePlayState(std::string file, int state, std::string)
{
    // States other than 1, 2 and 3 are ignored.
    switch (state) {
    case kStatePlay:
        emit emit_onPlay();
        break;
    case kStatePause:
        emit emit_onPause();
        break;
    case kStateStop:
        emit emit_onStop(file);
        break;
    default:
        break;
    }
}

void MediaPlayerStatusAdaptor::onUpdatePosition(std::string, std::string position, std::string)
{
    // A position that does not parse emits nothing, so listeners keep the last value they had.
    if (const auto value = readNumber(position)) {
        emit emit_onSeek(*value);
    }
}

void MediaPlayerStatusAdaptor::onUpdateDuration(std::string, std::string duration, std::string)
{
    if (const auto value = readNumber(duration)) {
        emit emit_onUpdateDuration(*value);
    }
}

void MediaPlayerStatusAdaptor::onPreviewFile(const std::string& id, std::string)
{
    emit emit_onPreviewFile(id);
}

void MediaPlayerStatusAdaptor::changeState(qlonglong state)
{
    // When the instance has no file manager, the state is not sent anywhere.
    if (auto files = DiZazaDuviri::getInstance()->getFileManager()) {
        files->updateStatus(int(state), file_, to_, false);
    }
}

void MediaPlayerStatusAdaptor::changePosition(qlonglong position)
{
    if (auto files = DiZazaDuviri::getInstance()->getFileManager()) {
        files->updatePosition(file_, std::to_string(position), to_, false);
    }
}
