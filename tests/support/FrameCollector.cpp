/*
 * Copies each video frame and sound buffer a sink hands in, appends it to a list under lock_ and
 * wakes waitFor(). A test can therefore block until enough have arrived and then take copies of
 * both lists.
 */
#include "support/FrameCollector.h"

#include "cast/mediasink/MediaSink_PC.h"

#include <chrono>

void FrameCollector::onMediaVideoStream(std::shared_ptr<MediaSink_PC> sink, const VideoFrameInfo& frame)
{
    Video copy;
    copy.width = frame.width;
    copy.height = frame.height;
    copy.format = frame.format;
    copy.sinkId = sink->getInfo().getId();
    const size_t luma = size_t(frame.width) * size_t(frame.height);
    // Chroma planes are rounded up for odd sizes. For example, a 33×19 frame has a 627-byte luma
    // plane and chroma planes of 17 × 10 = 170 bytes each.
    const size_t chroma = size_t((frame.width + 1) / 2) * size_t((frame.height + 1) / 2);
    // The planes are copied, so each stored frame owns its bytes.
    copy.y.assign(frame.y, frame.y + luma);
    copy.u.assign(frame.u, frame.u + chroma);
    copy.v.assign(frame.v, frame.v + chroma);
    {
        std::lock_guard<std::mutex> guard(lock_);
        videos_.push_back(std::move(copy));
    }
    // Notified after the lock is released, so woken waiters can take it at once.
    changed_.notify_all();
}

void FrameCollector::onMediaAudioStream(std::shared_ptr<MediaSink_PC> sink, AudioFrameInfo frame)
{
    // The frame arrives by value, so its sample data is moved in rather than copied.
    Audio copy { frame.channel, frame.sampleRate, frame.length, sink->getInfo().getId(), std::move(frame.data) };
    {
        std::lock_guard<std::mutex> guard(lock_);
        audios_.push_back(std::move(copy));
    }
    changed_.notify_all();
}

bool FrameCollector::waitFor(size_t videos, size_t audios, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    // Returns false if either count is still short when the timeout ends.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
        [&] { return videos_.size() >= videos && audios_.size() >= audios; });
}

std::vector<FrameCollector::Video> FrameCollector::videos()
{
    std::lock_guard<std::mutex> guard(lock_);
    return videos_;
}

std::vector<FrameCollector::Audio> FrameCollector::audios()
{
    std::lock_guard<std::mutex> guard(lock_);
    return audios_;
}
