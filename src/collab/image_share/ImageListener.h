#pragma once

#include "cast/imageplayer/IImageEditorListener.h"
#include "collab/image_share/ImageData.h"
#include "collab/image_share/Worker.h"
#include "collab/image_share/q_image.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class ImageEditorManager;
class QThread;

// The receiver's image player as Qt signals for the image share browser. The hub calls in on its own thread
// under the manager's listener lock: every call copies what it needs, emits or queues, and returns at once.
// Pictures are fetched on the listener's thread (Worker) and decoded here, on the main thread, where the last
// set also lives. Made with std::make_shared and init(); release() before the owner lets go.
class ImageListener : public QObject, public IImageEditorListener, public std::enable_shared_from_this<ImageListener>
{
    Q_OBJECT
public:
    // Pictures larger than this on either side, or in all, are never decoded.
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
    static constexpr int kStopWaitMs = 3000;

    // receiverHost: the connected receiver's host; by default the one the file share was given.
    explicit ImageListener(std::function<std::string()> receiverHost = {});
    ~ImageListener() override;

    void init();
    // Leaves the manager (while it exists), drops the running download and stops the thread, waiting a bounded
    // time. Safe to call twice.
    void release();
    // For tests: smaller limits than a screenshot's.
    void setLimits(const Worker::Limits& limits);

    // A picture from downloaded bytes, null when they do not decode or are too large; reads the size first.
    static QPixmap decode(const QByteArray& bytes);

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
    void triggerDownload(QString deviceId, QStringList imageInfos, QString host);
    void triggerCrop(QString deviceId, QString id, QString url);
    // From the hub's thread to this object's, where the last set is.
    void compareRequested(QString deviceId, QStringList ids);

public slots:
    void handleDownloadCompleted(QString deviceId, QList<ImageData> imageDataList);

private:
    void handleCropCompleted(QString deviceId, ImageData data);
    void handleCompare(QString deviceId, QStringList ids);

    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
    QList<q_image> lastSet_;
    std::weak_ptr<ImageEditorManager> manager_;
    bool released_ = false;
};
