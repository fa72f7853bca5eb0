#pragma once

#include "cast/mediasink/IMediaSinkVideoStreamListener.h"
#include "media/LatestFrameSlot.h"
#include "media/render/YUVFrame.h"

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <memory>

// Takes received I420 frames on a hub thread into the latest-frame slot and tells the GUI thread a frame is ready.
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
    LatestFrameSlot<YUVFrame> frames_;
};
