#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include <QProcess>

// Records what the test sound server plays, from the null sink's monitor, as 16-bit mono samples.
// Reading happens while the Qt event loop runs or while waitForSamples() waits.
class MonitorRecorder {
public:
    static constexpr int kRate = 48000;
    static constexpr const char* kSource = "vsink.monitor";

    MonitorRecorder();
    ~MonitorRecorder();

    // Starts parec and waits until the first bytes arrive; false when the sound server is not there.
    bool start(int timeoutMs);
    void stop();
    // Waits until at least `count` samples have been recorded in all.
    bool waitForSamples(size_t count, int timeoutMs);

    const std::vector<int16_t>& samples();
    // The time at which a given sample index was (about) played, from when its bytes arrived.
    std::chrono::steady_clock::time_point timeOfSample(size_t index);

    // Index of the first sample whose magnitude reaches `threshold` at or after `from`; SIZE_MAX if none.
    static size_t firstLoud(const std::vector<int16_t>& samples, size_t from, int threshold);
    // Share of 10 ms windows in [from, from + count) whose peak reaches `threshold`.
    static double audibleFraction(const std::vector<int16_t>& samples, size_t from, size_t count, int threshold);
    // The longest run of quiet 10 ms windows in [from, from + count), in milliseconds.
    static int longestGapMs(const std::vector<int16_t>& samples, size_t from, size_t count, int threshold);

private:
    void readAvailable();

    struct Arrival {
        size_t endIndex;
        std::chrono::steady_clock::time_point time;
    };
    QProcess process_;
    std::vector<int16_t> samples_;
    std::vector<Arrival> arrivals_;
    QByteArray carry_;
};
