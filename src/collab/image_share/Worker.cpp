/*
 * Runs the image share's download queue on the worker's thread. handleDownload and handleCrop turn
 * requests into jobs, runNext starts the front job's next entry, fetch issues one non-blocking
 * GET, and onFinished checks the answer, decodes it through decodeInto and moves on. finishJob
 * reports and removes a job once its entries are done. At most one reply is open, in reply_, and a
 * ticket at or below endedUpTo_ is neither started nor reported.
 */
#include "collab/image_share/Worker.h"

#include "collab/image_share/ImageAddress.h"
#include "media/NetworkImageDecoder.h"
#include "media/player/FileDownloader.h"
#include "services/AnswerSizeLimit.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

namespace {
// Cap on the bytes fetched for one whole set; each picture's allowance shrinks as the set fills
// (see fetch).
constexpr qint64 kMaxSetBytes = 256LL * 1024 * 1024;
constexpr int kFirstSuccess = 200;
constexpr int kFirstRedirect = 300;

// The format a pixmap of the screen keeps, so that making it on the main thread converts nothing.
QImage forScreen(const QImage& image)
{
    // Pictures with alpha go to premultiplied ARGB32 and all others to RGB32; one already in its
    // target format is returned unconverted.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}
} // namespace

Worker::Limits Worker::defaultLimits()
{
    return { FileDownloader::kDefaultTimeLimitMs, FileDownloader::kDefaultMaxBytes, kMaxSetBytes };
}

Worker::Worker(std::function<std::string()> receiverHost)
    : QObject(nullptr)
    , receiverHost_(std::move(receiverHost))
    , timeLimitMs_(defaultLimits().timeLimitMs)
    , maxBytes_(defaultLimits().maxBytes)
    , maxSetBytes_(defaultLimits().maxSetBytes)
    , maxSetDecodedBytes_(defaultLimits().maxSetDecodedBytes)
    , maxSetEntries_(defaultLimits().maxSetEntries)
{
}

Worker::~Worker()
{
    // The connection closes with the reply; nothing is reported any more.
    if (reply_) {
        // Disconnecting first keeps the finished signal that abort raises from reaching onFinished
        // on a worker being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void Worker::setLimits(const Limits& limits)
{
    timeLimitMs_ = limits.timeLimitMs;
    maxBytes_ = limits.maxBytes;
    maxSetBytes_ = limits.maxSetBytes;
    maxSetDecodedBytes_ = limits.maxSetDecodedBytes;
    maxSetEntries_ = limits.maxSetEntries;
}

void Worker::cancel()
{
    cancelled_ = true;
}

void Worker::handleDownload(QString deviceId, QStringList imageInfos, QString host, quint64 ticket)
{
    // A ticket at or below endedUpTo_ belongs to a share already ended, even when its request
    // reaches this thread after the drop.
    if (cancelled_ || ticket <= endedUpTo_) {
        return;
    }
    const std::string receiverHost = receiverHost_ ? receiverHost_() : std::string();
    Job job;
    job.ticket = ticket;
    job.deviceId = deviceId;
    // One list may name tens of thousands of entries; the rest are told once, not one by one.
    const int named = int(imageInfos.size());
    // Example: with the cap at 256, a list of 257 whose last element is empty (a trailing comma)
    // takes 256 and warns nothing; 300 named entries take 256 and warn once.
    const int taken = std::min(named, maxSetEntries_.load());
    const bool trailingEmpty = named == taken + 1 && imageInfos.last().isEmpty();
    if (named > taken && !trailingEmpty) {
        qWarning() << "Image set names" << named << "entries; all after the first" << taken << "are left out";
    }
    for (int i = 0; i < taken; ++i) {
        const QString& info = imageInfos[i];
        const QStringList parts = info.split('&');
        if (parts.size() < 2 || !parts[0].contains('=') || !parts[1].contains('=')) {
            qWarning() << "Image entry skipped, not id and location:" << info;
            continue;
        }
        // section takes the text between the first and second '=': "id=7" gives "7", and
        // "loc=9000/p/1.png" gives the location "9000/p/1.png".
        const QString id = parts[0].section('=', 1, 1);
        const QUrl url = ImageAddress::fromLocation(host, parts[1].section('=', 1, 1), receiverHost);
        if (!url.isValid()) {
            qWarning() << "Image entry skipped, not on the connected receiver:" << info << host;
            continue;
        }
        job.entries.push_back({ id, url });
    }
    push(std::move(job));
}

void Worker::handleCrop(QString deviceId, QString id, QString url, quint64 ticket)
{
    if (cancelled_ || ticket <= endedUpTo_) {
        return;
    }
    Job job;
    job.crop = true;
    job.ticket = ticket;
    job.deviceId = deviceId;
    const QUrl address = ImageAddress::fromText(url, receiverHost_ ? receiverHost_() : std::string());
    if (address.isValid()) {
        job.entries.push_back({ id, address });
    } else {
        qWarning() << "Cropped image refused, not on the connected receiver:" << url;
        // A refused crop still gets a job, with its result already in done and no entries, so it
        // is reported in queue order with a null picture.
        job.done.append(ImageData { id, url, {}, {} });
    }
    push(std::move(job));
}

void Worker::dropJobs(quint64 upToTicket)
{
    // endedUpTo_ never goes down, so a late drop for an older share cannot reopen tickets a newer
    // drop ended.
    endedUpTo_ = std::max(endedUpTo_, upToTicket);
    const bool frontEnds = !jobs_.empty() && jobs_.front().ticket <= upToTicket;
    if (frontEnds && reply_) {
        // Its end reports nothing: the job it belongs to is gone.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_.clear();
    }
    const auto ended = [upToTicket](const Job& job) { return job.ticket <= upToTicket; };
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), ended), jobs_.end());
    emit jobsDropped(upToTicket);
    // A job asked after the end may have waited behind a dropped one.
    if (frontEnds) {
        runNext();
    }
}

void Worker::push(Job job)
{
    jobs_.push_back(std::move(job));
    if (!running_) {
        runNext();
    }
}

void Worker::runNext()
{
    running_ = false;
    if (cancelled_) {
        jobs_.clear();
        return;
    }
    while (!jobs_.empty()) {
        Job& job = jobs_.front();
        if (!job.entries.empty()) {
            running_ = true;
            fetch(job.entries.front());
            return;
        }
        // A job with no entries left, such as a set whose entries were all skipped or a refused
        // crop, is reported and removed here without any network use.
        finishJob();
    }
}

void Worker::fetch(const Entry& entry)
{
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    const Job& job = jobs_.front();
    // Example: with 250 MiB of the 256 MiB set cap already fetched, the next picture may take at
    // most 6 MiB even when maxBytes is larger; a crop gets maxBytes alone.
    const qint64 allowance = job.crop ? maxBytes_.load() : qMin(maxBytes_.load(), maxSetBytes_.load() - job.setBytes);
    QNetworkRequest request(entry.url);
    // A redirect could lead off the receiver's host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    AnswerSizeLimit::prepare(request);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    AnswerSizeLimit::arm(reply, allowance);
    // The reply is the timer's context, so a reply deleted first cancels the timeout; the abort
    // ends the reply with an error that onFinished reports.
    QTimer::singleShot(timeLimitMs_.load(), reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, entry, allowance] { onFinished(reply, entry, allowance); });
}

void Worker::onFinished(QNetworkReply* reply, const Entry& entry, qint64 allowance)
{
    reply->deleteLater();
    reply_.clear();
    if (cancelled_) {
        runNext();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    QString failure;
    // Checked in this order, so an answer over its allowance is reported by size whatever its
    // error, and a body that disagrees with its Content-Length is refused as cut short.
    if (AnswerSizeLimit::exceeded(reply) || bytes.size() > allowance) {
        failure = QStringLiteral("larger than %1 bytes").arg(allowance);
    } else if (reply->error() != QNetworkReply::NoError) {
        failure = reply->errorString();
    } else if (status < kFirstSuccess || status >= kFirstRedirect) {
        failure = QStringLiteral("HTTP status %1").arg(status);
    } else if (declared.isValid() && declared.toLongLong() != bytes.size()) {
        failure = QStringLiteral("cut short");
    } else if (bytes.isEmpty()) {
        failure = QStringLiteral("empty");
    }
    // Still the job this reply was fetched for: dropJobs disconnects the reply whenever it removes
    // the front job.
    Job& job = jobs_.front();
    job.entries.pop_front();
    ImageData data { entry.id, entry.url.toString(), {}, {} };
    if (!failure.isEmpty()) {
        qWarning() << "Download error:" << entry.url.toString() << failure;
        // A failed set entry is simply left out; a failed crop keeps its id and url with a null
        // picture so cropCompleted still names it.
        if (job.crop) {
            job.done.append(data);
        }
    } else {
        // Counted before decoding, so the bytes of a picture later left out still use up the set's
        // allowance.
        job.setBytes += bytes.size();
        if (decodeInto(data, bytes, job)) {
            job.done.append(data);
        }
    }
    runNext();
}

bool Worker::decodeInto(ImageData& data, const QByteArray& bytes, Job& job)
{
    const NetworkImageDecoder::Header header = NetworkImageDecoder::readHeader(bytes);
    if (!header.ok()) {
        // Kept in its set without a picture, as one that does not decode.
        qWarning() << "Image not decoded:" << data.url << header.error;
        return true;
    }
    // While it decodes, a picture holds what its header counts (for a JPEG in several scans, its coefficients
    // too); once decoded, only its pixels stay in the set.
    if (!job.crop && job.decodedBytes + header.decodedBytes > maxSetDecodedBytes_.load()) {
        // Reached only for a set. Example: with a 512 MiB cap, 500 MiB already decoded and a
        // header counting 20 MiB, the picture is never decoded and false leaves it out.
        qWarning() << "Image left out, its set would hold more than" << maxSetDecodedBytes_.load()
                   << "bytes of pictures:" << data.url;
        return false;
    }
    QString error;
    const QImage picture = NetworkImageDecoder::decode(bytes, header, &error);
    if (picture.isNull()) {
        qWarning() << "Image not decoded:" << data.url << error;
        return true;
    }
    data.picture = forScreen(picture);
    job.decodedBytes += data.picture.sizeInBytes();
    return true;
}

void Worker::finishJob()
{
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (cancelled_) {
        return;
    }
    if (job.crop) {
        emit cropCompleted(job.deviceId, job.done.isEmpty() ? ImageData() : job.done.first(), job.ticket);
    } else {
        emit downloadCompleted(job.deviceId, job.done, job.ticket);
    }
}
