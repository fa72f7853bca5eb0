/*
 * Builds FFmpeg's pulse input on a source, with the requested rate, channels and a block size
 * derived from them.
 */
#include "platform/capture/linux/PulseSoundInput.h"

namespace {
// 20 ms blocks keep the hand-off latency low without waking the reader too often.
constexpr int kFragmentMs = 20;
constexpr int kBytesPerSample = 2;
} // namespace

PulseSoundInput::PulseSoundInput(std::string source)
    : source_(std::move(source))
{
}

CaptureInputTarget PulseSoundInput::loopbackInput(int sampleRate, int channels)
{
    // Bytes per 20 ms of 16-bit audio: 48000 Hz stereo gives 48000*20/1000 = 960 frames, times 2
    // channels times 2 bytes, which is 3840.
    const int fragmentBytes = sampleRate * kFragmentMs / 1000 * channels * kBytesPerSample;
    CaptureInputTarget target;
    target.format = "pulse";
    target.url = source_;
    target.options = {
        { "sample_rate", std::to_string(sampleRate) },
        { "channels", std::to_string(channels) },
        { "fragment_size", std::to_string(fragmentBytes) },
    };
    return target;
}
