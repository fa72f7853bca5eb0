/*
 * Receives decoded I420 frames from the media sink and, only while listening, copies them into a
 * latest-frame slot, then emits updateVideo so the GUI thread fetches the newest frame through
 * swapRendingFrame.
 */
#include "media/render/videoStreamListener.h"

#include <cstring>

// The parent argument is ignored; the object is made with no QObject parent.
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
    frames_.clear();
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
    // A negative length means unknown and passes; only a known length below the layout's plane
    // size rejects the frame.
    const auto shortPlane = [](long length, size_t needed) { return length >= 0 && size_t(length) < needed; };
    if (shortPlane(yLength, layout->lumaBytes()) || shortPlane(uLength, layout->chromaBytes())
        || shortPlane(vLength, layout->chromaBytes())) {
        return false;
    }
    // The slot's frame is resized to this layout and filled inside put; a false from the callback
    // means nothing was stored.
    const bool stored = frames_.put([this, &layout, y, u, v](YUVFrame& frame) {
        // stopListening may have emptied the slot since the check above.
        if (!listening_.load() || !frame.resize(*layout)) {
            return false;
        }
        std::memcpy(frame.y, y, layout->lumaBytes());
        std::memcpy(frame.u, u, layout->chromaBytes());
        std::memcpy(frame.v, v, layout->chromaBytes());
        return true;
    });
    if (!stored) {
        return false;
    }
    // Emitted only for frames that actually went into the slot.
    emit updateVideo();
    return true;
}

YUVFrame* videoStreamListener::swapRendingFrame()
{
    frames_.take();
    return frames_.lastTaken();
}
