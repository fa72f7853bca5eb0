/*
 * Generates a 440 Hz sine as interleaved 16-bit PCM bytes, continuing the wave from an absolute
 * sample index.
 */
#include "platform/hub/sim/SimSoundPattern.h"

#include <cmath>
#include <cstring>

std::vector<char> SimSoundPattern::fill(uint64_t first, int sampleRate, int channels, int samples)
{
    // Non-positive arguments give an empty buffer rather than a division by zero.
    if (sampleRate <= 0 || channels <= 0 || samples <= 0) {
        return {};
    }
    std::vector<char> bytes(size_t(samples) * channels * kBytesPerSample);
    const double step = 2.0 * M_PI * kFrequencyHz / sampleRate;
    char* out = bytes.data();
    for (int i = 0; i < samples; ++i) {
        // The phase is taken modulo one second so that long streams keep their precision.
        const auto index = double((first + uint64_t(i)) % uint64_t(sampleRate));
        const auto sample = int16_t(std::lround(std::sin(step * index) * kAmplitude));
        for (int channel = 0; channel < channels; ++channel) {
            std::memcpy(out, &sample, sizeof(sample));
            out += sizeof(sample);
        }
    }
    return bytes;
}
