#pragma once

#include "cast/mediasink/IMediaSinkAudioStreamListener.h"
#include "cast/mediasink/IMediaSinkVideoStreamListener.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A consumer of a received stream that keeps a copy of every frame and sound buffer it is given, with the
// plane sizes I420 defines for the frame's width and height (chroma rounded up for odd sizes).
class FrameCollector : public IMediaSinkVideoStreamListener, public IMediaSinkAudioStreamListener
{
public:
    struct Video
    {
        int width = 0;
        int height = 0;
        int format = 0;
        std::string sinkId;
        std::vector<char> y;
        std::vector<char> u;
        std::vector<char> v;
    };
    struct Audio
    {
        int channel = 0;
        int sampleRate = 0;
        int length = 0;
        std::string sinkId;
        std::vector<unsigned char> data;
    };

    void onMediaVideoStream(std::shared_ptr<MediaSink_PC> sink, const VideoFrameInfo& frame) override;
    void onMediaAudioStream(std::shared_ptr<MediaSink_PC> sink, AudioFrameInfo frame) override;

    // True once at least this many frames and buffers have come.
    bool waitFor(size_t videos, size_t audios, int timeoutMs);
    std::vector<Video> videos();
    std::vector<Audio> audios();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Video> videos_;
    std::vector<Audio> audios_;
};
