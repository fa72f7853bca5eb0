#pragma once

#include "cast/mediasink/IMediaSinkVideoStreamListener.h"
#include "media/render/YUVFrame.h"

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>

// Takes received I420 frames on a hub thread into a double buffer and tells the GUI thread a frame is ready.
// The hub thread only writes the pending slot; the GUI thread only reads the render slot after a swap.
class videoStreamListener : public QObject, public IMediaSinkVideoStreamListener
{
    Q_OBJECT
public:
    explicit videoStreamListener(QObject* parent = nullptr);
    ~videoStreamListener() override;

    void startListening();
    void stopListening();
    void setIsVirtualCamera(bool isVirtualCamera) { isVirtualCamera_ = isVirtualCamera; }
    void release() { }

    // Hub thread, inside the sink's video mutex.
    void onMediaVideoStream(std::shared_ptr<MediaSink_PC> sink, const VideoFrameInfo& frame) override;
    bool processVideoFrame(const VideoFrameInfo& frame);

    // Copies one frame; planes are tightly packed rows, chroma ceil(w/2) x ceil(h/2). Lengths of -1 mean
    // unknown (the bridge has already checked them). False when the frame was dropped.
    bool storeFrame(int width, int height, const char* y, const char* u, const char* v, long yLength = -1,
        long uLength = -1, long vLength = -1);

    // GUI thread: the newest frame (possibly the one returned last time), or null before the first.
    YUVFrame* swapRendingFrame();

signals:
    void receivedVideoData(QByteArray yData, QByteArray uData, QByteArray vData, int p_width, int p_height);
    void updateVideo();

private:
    std::atomic<bool> listening_ { false };
    bool isVirtualCamera_ = false;
    std::mutex frameLock_;
    YUVFrame* renderFrame_ = nullptr;
    YUVFrame* pendingFrame_ = nullptr;
};
