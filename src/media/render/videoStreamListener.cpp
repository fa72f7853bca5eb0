#include "media/render/videoStreamListener.h"

#include <cstring>
#include <new>

videoStreamListener::videoStreamListener(QObject*)
    : QObject(nullptr)
{
}

videoStreamListener::~videoStreamListener()
{
    stopListening();
}

void videoStreamListener::startListening()
{
    listening_.store(true);
}

void videoStreamListener::stopListening()
{
    listening_.store(false);
    std::lock_guard<std::mutex> guard(frameLock_);
    delete renderFrame_;
    delete pendingFrame_;
    renderFrame_ = nullptr;
    pendingFrame_ = nullptr;
}

void videoStreamListener::onMediaVideoStream(std::shared_ptr<MediaSink_PC>, const VideoFrameInfo& frame)
{
    if (listening_.load()) {
        processVideoFrame(frame);
    }
}

bool videoStreamListener::processVideoFrame(const VideoFrameInfo& frame)
{
    // The bridge has checked the plane lengths against the header; no lengths travel further.
    return storeFrame(frame.width, frame.height, frame.y, frame.u, frame.v);
}

bool videoStreamListener::storeFrame(
    int width, int height, const char* y, const char* u, const char* v, long yLength, long uLength, long vLength)
{
    if (!listening_.load()) {
        return false;
    }
    const auto layout = I420Layout::fromSize(width, height);
    if (!layout || y == nullptr || u == nullptr || v == nullptr) {
        return false;
    }
    const auto shortPlane = [](long length, size_t needed) { return length >= 0 && size_t(length) < needed; };
    if (shortPlane(yLength, layout->lumaBytes()) || shortPlane(uLength, layout->chromaBytes())
        || shortPlane(vLength, layout->chromaBytes())) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(frameLock_);
        // stopListening may have emptied the slots since the check above.
        if (!listening_.load()) {
            return false;
        }
        if (pendingFrame_ == nullptr) {
            pendingFrame_ = new (std::nothrow) YUVFrame;
            if (pendingFrame_ == nullptr) {
                return false;
            }
        }
        if (!pendingFrame_->resize(*layout)) {
            pendingFrame_->stale = true;
            return false;
        }
        std::memcpy(pendingFrame_->y, y, layout->lumaBytes());
        std::memcpy(pendingFrame_->u, u, layout->chromaBytes());
        std::memcpy(pendingFrame_->v, v, layout->chromaBytes());
        pendingFrame_->stale = false;
    }
    emit updateVideo();
    return true;
}

YUVFrame* videoStreamListener::swapRendingFrame()
{
    std::lock_guard<std::mutex> guard(frameLock_);
    if (pendingFrame_ != nullptr && !pendingFrame_->stale) {
        std::swap(renderFrame_, pendingFrame_);
        if (pendingFrame_ != nullptr) {
            pendingFrame_->stale = true;
        }
    }
    return renderFrame_;
}
