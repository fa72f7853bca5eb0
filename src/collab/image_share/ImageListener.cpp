#include "collab/image_share/ImageListener.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "services/WorkerThreadStop.h"

#include <QThread>

namespace {
std::string connectedReceiverHost()
{
    const auto files = DiZazaDuviri::getInstance()->getFileManager();
    return files ? files->staticHost() : std::string();
}

// Either thread may raise it; it never goes down.
void raiseTo(std::atomic<quint64>& value, quint64 raised)
{
    quint64 seen = value;
    while (seen < raised && !value.compare_exchange_weak(seen, raised)) {
        // seen now holds what another thread stored.
    }
}
} // namespace

ImageListener::ImageListener(std::function<std::string()> receiverHost)
    : QObject(nullptr)
{
    qRegisterMetaType<q_image>("q_image");
    qRegisterMetaType<QList<q_image>>("QList<q_image>");
    qRegisterMetaType<QList<ImageData>>("QList<ImageData>");
    qRegisterMetaType<ImageInfo::Operation>("ImageInfo::Operation");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<ImageData>("ImageData");

    thread_ = new QThread(this);
    worker_ = new Worker(receiverHost ? std::move(receiverHost) : connectedReceiverHost);
    worker_->moveToThread(thread_);
    connect(this, &ImageListener::triggerDownload, worker_, &Worker::handleDownload);
    connect(this, &ImageListener::triggerCrop, worker_, &Worker::handleCrop);
    connect(this, &ImageListener::triggerDrop, worker_, &Worker::dropJobs);
    connect(worker_, &Worker::downloadCompleted, this, &ImageListener::handleDownloadCompleted);
    connect(worker_, &Worker::cropCompleted, this, &ImageListener::handleCropCompleted);
    connect(worker_, &Worker::jobsDropped, this, &ImageListener::handleJobsDropped);
    connect(this, &ImageListener::jobAsked, this, &ImageListener::noteAsked);
    connect(this, &ImageListener::compareRequested, this, &ImageListener::handleCompare, Qt::QueuedConnection);
    // The worker goes with its thread, on that thread, taking its open replies with it.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start(QThread::InheritPriority);
}

ImageListener::~ImageListener()
{
    release();
}

void ImageListener::init()
{
    const auto manager = DiZazaDuviri::getInstance()->getImageEditorManager();
    if (manager) {
        manager_ = manager;
        manager->addFileListener(shared_from_this());
    }
}

void ImageListener::release()
{
    if (released_) {
        return;
    }
    released_ = true;
    if (const auto manager = manager_.lock()) {
        // Not possible from the destructor; there the manager let go already.
        const auto self = weak_from_this().lock();
        if (self) {
            manager->removeFileListener(self);
        }
    }
    // Nothing the worker does from here on reaches this listener, and it stops at its next step.
    worker_->cancel();
    disconnect(worker_, nullptr, this, nullptr);
    disconnect(this, nullptr, worker_, nullptr);
    // The thread's end deletes the worker on that thread, which aborts its open download.
    WorkerThreadStop::stop(thread_, kStopWaitMs, "Image download thread");
    thread_ = nullptr;
    worker_ = nullptr;
}

void ImageListener::dropPending()
{
    endUpTo(heard_);
}

void ImageListener::noteAsked(quint64 ticket)
{
    raiseTo(heard_, ticket);
}

void ImageListener::endUpTo(quint64 upToTicket)
{
    // From here on their results are not shown, whenever the worker hears of the end.
    raiseTo(endedUpTo_, upToTicket);
    emit triggerDrop(upToTicket);
}

void ImageListener::setLimits(const Worker::Limits& limits)
{
    if (worker_ != nullptr) {
        worker_->setLimits(limits);
    }
}

void ImageListener::onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation)
{
    emit signOnUpdateImage(deviceId, operation);
}

void ImageListener::onUpdateImage(const std::string& deviceId, image img)
{
    const quint64 ticket = ++asked_;
    emit triggerCrop(
        QString::fromStdString(deviceId), QString::fromStdString(img.id), QString::fromStdString(img.url), ticket);
    emit jobAsked(ticket);
}

void ImageListener::onGetImageList(const std::string& deviceId, std::string list, std::string host)
{
    const quint64 ticket = ++asked_;
    emit triggerDownload(QString::fromStdString(deviceId), QString::fromStdString(list).split(','),
        QString::fromStdString(host), ticket);
    emit jobAsked(ticket);
}

void ImageListener::onPreviewImage(const std::string&, std::string id)
{
    emit signOnPreviewImage(QString::fromStdString(id));
}

void ImageListener::onShutDown(const std::string&)
{
    // Here, in order with the receiver's other calls: a set it offers right after the end is not dropped.
    endUpTo(asked_);
    emit signOnShutdown();
}

void ImageListener::onStartCompare(const std::string& deviceId, std::list<std::string> ids)
{
    QStringList copied;
    for (const auto& id : ids) {
        copied.append(QString::fromStdString(id));
    }
    emit compareRequested(QString::fromStdString(deviceId), copied);
}

void ImageListener::onEndCompare(const std::string&)
{
    emit signOnEndCompare();
}

void ImageListener::handleDownloadCompleted(QString deviceId, QList<ImageData> imageDataList, quint64 ticket)
{
    if (released_ || ticket <= endedUpTo_) {
        return;
    }
    QList<q_image> result;
    for (const ImageData& data : imageDataList) {
        // Decoded already, in the pixmap's own format: no conversion here.
        result.append(q_image { data.id, data.url, QPixmap::fromImage(data.picture, Qt::NoOpaqueDetection) });
    }
    lastSet_ = result;
    lastSetTicket_ = ticket;
    emit signOnGetImageList(deviceId.toStdString(), result);
}

void ImageListener::handleCropCompleted(QString deviceId, ImageData data, quint64 ticket)
{
    if (released_ || ticket <= endedUpTo_) {
        return;
    }
    const QPixmap picture = QPixmap::fromImage(data.picture, Qt::NoOpaqueDetection);
    emit signOnUpdateImageUrl(deviceId.toStdString(), q_image { data.id, data.url, picture });
}

void ImageListener::handleJobsDropped(quint64 upToTicket)
{
    // An ended share's pictures are not kept for a comparison; a set asked for after the end is.
    if (lastSetTicket_ <= upToTicket) {
        lastSet_.clear();
    }
}

void ImageListener::handleCompare(QString deviceId, QStringList ids)
{
    QList<q_image> list;
    for (const QString& id : ids) {
        for (const q_image& image : lastSet_) {
            if (image.id == id) {
                list.append(image);
            }
        }
    }
    emit signonStartCompare(deviceId.toStdString(), list);
}
