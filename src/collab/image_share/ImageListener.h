#pragma once

#include "cast/imageplayer/IImageEditorListener.h"
#include "collab/image_share/ImageData.h"
#include "collab/image_share/Worker.h"
#include "collab/image_share/q_image.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class ImageEditorManager;
class QThread;

// The receiver's image player as Qt signals for the image share browser. The hub calls in on its own thread
// under the manager's listener lock: every call copies what it needs, emits or queues, and returns at once.
// Pictures are fetched and decoded on the listener's thread (Worker); only their pixmaps are made here, on the
// main thread, where the last set also lives. Made with std::make_shared and init(); release() before the owner
// lets go.
class ImageListener : public QObject, public IImageEditorListener, public std::enable_shared_from_this<ImageListener>
{
    Q_OBJECT
public:
    static constexpr int kStopWaitMs = 500;

    // receiverHost: the connected receiver's host; by default the one the file share was given.
    explicit ImageListener(std::function<std::string()> receiverHost = {});
    ~ImageListener() override;

    void init();
    // Leaves the manager (while it exists), cuts the worker off from this listener, drops the running download
    // and stops the thread, waiting a bounded time. A worker still busy then stops at its next step, and it and
    // its thread delete themselves when the thread ends. Safe to call twice.
    void release();
    // Any thread, as the share ends: the sets and crops this listener's thread has heard asked for so far are
    // neither fetched further nor shown, and the last set is let go. What is asked for afterwards runs as usual,
    // also when the hub asked for it before the end reached this thread.
    void dropPending();
    // For tests: smaller limits than a screenshot's. Before release only.
    void setLimits(const Worker::Limits& limits);

    void onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation) override;
    void onUpdateImage(const std::string& deviceId, image img) override;
    void onGetImageList(const std::string& deviceId, std::string list, std::string host) override;
    void onPreviewImage(const std::string& deviceId, std::string id) override;
    void onShutDown(const std::string& deviceId) override;
    void onStartCompare(const std::string& deviceId, std::list<std::string> ids) override;
    void onEndCompare(const std::string& deviceId) override;

signals:
    void signOnGetImageList(std::string deviceId, QList<q_image> list);
    void signOnPreviewImage(QString id);
    void signOnShutdown();
    void signOnUpdateImage(std::string deviceId, ImageInfo::Operation operation);
    void signOnUpdateImageUrl(std::string deviceId, q_image image);
    void signonStartCompare(std::string deviceId, QList<q_image> list);
    void signOnEndCompare();
    void triggerDownload(QString deviceId, QStringList imageInfos, QString host, quint64 ticket);
    void triggerCrop(QString deviceId, QString id, QString url, quint64 ticket);
    void triggerDrop(quint64 upToTicket);
    // From the hub's thread to this object's, in order with the hub's other news there.
    void jobAsked(quint64 ticket);
    // From the hub's thread to this object's, where the last set is.
    void compareRequested(QString deviceId, QStringList ids);

public slots:
    void handleDownloadCompleted(QString deviceId, QList<ImageData> imageDataList, quint64 ticket);

private:
    void handleCropCompleted(QString deviceId, ImageData data, quint64 ticket);
    void handleCompare(QString deviceId, QStringList ids);
    void handleJobsDropped(quint64 upToTicket);
    void noteAsked(quint64 ticket);
    // Any thread: every job up to that ticket belongs to an ended share.
    void endUpTo(quint64 upToTicket);

    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
    QList<q_image> lastSet_;
    quint64 lastSetTicket_ = 0;
    std::weak_ptr<ImageEditorManager> manager_;
    bool released_ = false;
    // Jobs are numbered as they are asked for, on the hub's thread. An end acted on on this object's thread
    // ends only the jobs it has heard of: the hub may have asked for the next share's set meanwhile.
    std::atomic<quint64> asked_ { 0 };
    std::atomic<quint64> heard_ { 0 };
    std::atomic<quint64> endedUpTo_ { 0 };
};
