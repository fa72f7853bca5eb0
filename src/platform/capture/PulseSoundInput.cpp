#include "platform/capture/PulseSoundInput.h"

namespace {
// 20 ms blocks keep the hand-off latency low without waking the reader too often.
constexpr int kFragmentMs = 20;
constexpr int kBytesPerSample = 2;
} // namespace

PulseSoundInput::PulseSoundInput(std::string source)
    : source_(std::move(source))
{
}

CaptureInputSpec PulseSoundInput::loopbackInput(int sampleRate, int channels)
{
    const int fragmentBytes = sampleRate * kFragmentMs / 1000 * channels * kBytesPerSample;
    CaptureInputSpec spec;
    spec.format = "pulse";
    spec.url = source_;
    spec.options = {
        { "sample_rate", std::to_string(sampleRate) },
        { "channels", std::to_string(channels) },
        { "fragment_size", std::to_string(fragmentBytes) },
    };
    return spec;
}
