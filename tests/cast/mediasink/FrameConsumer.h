#pragma once

#include "cast/mediasink/IMediaSinkAudioStreamListener.h"
#include "cast/mediasink/IMediaSinkVideoStreamListener.h"
#include "cast/mediasink/MediaSink_PC.h"
#include "support/CallLog.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A consumer of received streams that reads every byte it is given, as the real views do when they copy,
// and logs "video <sink> <w>x<h> f<format> <Y sum>/<U sum>/<V sum>" or
// "audio <sink> <channels>ch <rate>Hz <length> <sum>".
class FrameConsumer : public IMediaSinkVideoStreamListener, public IMediaSinkAudioStreamListener
{
public:
    explicit FrameConsumer(bool logging = true)
        : logging_(logging)
    {
    }

    static std::string checksum(const char* bytes, size_t length)
    {
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < length; ++i) {
            hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
        }
        return std::to_string(hash);
    }
    static std::string checksum(const std::vector<char>& bytes) { return checksum(bytes.data(), bytes.size()); }

    void onMediaVideoStream(std::shared_ptr<MediaSink_PC> sink, const VideoFrameInfo& frame) override
    {
        count();
        const size_t luma = size_t(frame.width) * frame.height;
        const size_t chroma = size_t((frame.width + 1) / 2) * ((frame.height + 1) / 2);
        const std::string sums
            = checksum(frame.y, luma) + "/" + checksum(frame.u, chroma) + "/" + checksum(frame.v, chroma);
        if (logging_) {
            log.add("video " + sink->getInfo().getId() + " " + std::to_string(frame.width) + "x"
                + std::to_string(frame.height) + " f" + std::to_string(frame.format) + " " + sums);
        }
    }

    void onMediaAudioStream(std::shared_ptr<MediaSink_PC> sink, AudioFrameInfo frame) override
    {
        count();
        const std::string sum = checksum(reinterpret_cast<const char*>(frame.data.data()), frame.data.size());
        if (logging_) {
            log.add("audio " + sink->getInfo().getId() + " " + std::to_string(frame.channel) + "ch "
                + std::to_string(frame.sampleRate) + "Hz " + std::to_string(frame.length) + " " + sum);
        }
    }

    CallLog log;
    // Set by a test once a detach has returned; any call after that is counted.
    std::atomic<bool> detached { false };
    std::atomic<int> callsAfterDetach { 0 };
    std::atomic<int> calls { 0 };

private:
    void count()
    {
        ++calls;
        if (detached) {
            ++callsAfterDetach;
        }
    }

    bool logging_ = true;
};
