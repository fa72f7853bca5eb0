#pragma once

#include <cstdint>
#include <vector>

// The simulated receiver's sound: a sine in signed 16-bit PCM, machine byte order, channels interleaved
// (every channel the same sample). Sample `first` continues the wave of the buffers before it.
class SimSoundPattern
{
public:
    static constexpr double kFrequencyHz = 440.0;
    static constexpr double kAmplitude = 8000.0;
    static constexpr int kBytesPerSample = 2;

    static std::vector<char> fill(uint64_t first, int sampleRate, int channels, int samples);
};
