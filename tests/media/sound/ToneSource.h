/*
 * Generates a continuous sine tone as interleaved signed 16-bit PCM in blocks of fixed duration,
 * and can hand those blocks to a callback paced against a steady clock. Both nextBlock and play
 * advance the same running frame counter. Blocks taken either way therefore follow on without a
 * phase jump.
 */
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// Paced 16-bit PCM blocks of a sine tone, delivered in real time from the calling thread.
class ToneSource
{
public:
    static constexpr double kPi = 3.14159265358979323846;

    ToneSource(int sampleRate, int channels, double frequencyHz, int blockMs)
        : sampleRate_(sampleRate)
        , channels_(channels)
        , frequencyHz_(frequencyHz)
        , blockFrames_(sampleRate * blockMs / 1000)
        , blockMs_(blockMs)
    {
    }

    std::vector<unsigned char> nextBlock(int16_t amplitude = 12000)
    {
        std::vector<unsigned char> bytes(size_t(blockFrames_) * channels_ * 2);
        auto* out = reinterpret_cast<int16_t*>(bytes.data());
        for (int f = 0; f < blockFrames_; ++f, ++frame_) {
            const auto value = int16_t(amplitude * std::sin(2.0 * kPi * frequencyHz_ * double(frame_) / sampleRate_));
            for (int c = 0; c < channels_; ++c) {
                *out++ = value;
            }
        }
        return bytes;
    }

    // Hands `durationMs` of tone to `sink` block by block, each at its due time (speed 1.0 = real time).
    void play(int durationMs, const std::function<void(std::vector<unsigned char>)>& sink, double speed = 1.0)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int sent = 0; sent < durationMs; sent += blockMs_) {
            // Each due time is measured from the start rather than from the previous block, so
            // sleep overshoot does not add up. At speed 0.5 the block at sent = 20 is due after 40
            // ms. A duration that blockMs_ does not divide gets one extra block.
            const auto due = start + std::chrono::microseconds(int64_t(sent * 1000 / speed));
            std::this_thread::sleep_until(due);
            sink(nextBlock());
        }
    }

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    int sampleRate_;
    int channels_;
    double frequencyHz_;
    int blockFrames_;
    int blockMs_;
    int64_t frame_ = 0;
};
