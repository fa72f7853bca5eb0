#pragma once

#include <QProcess>
#include <chrono>
#include <cstdint>
#include <vector>

// Records what the test sound server plays, from the null sink's monitor, as 16-bit mono samples.
// Reading happens while the Qt event loop runs or while waitForSamples() waits. The sink is shared by every
// test process: recorders take turns through a lock file, and a tone is found by its frequency, so sound
// that other tests play does not count.
class MonitorRecorder
{
public:
    static constexpr int kRate = 48000;
    static constexpr const char* kSource = "vsink.monitor";

    MonitorRecorder();
    ~MonitorRecorder();

    static constexpr const char* kLockFile = "/tmp/ostreva-null-sink.lock";
    static constexpr int kLockWaitMs = 120000;

    // Takes the sink's turn, starts parec and waits until the first bytes arrive; false when the sound server
    // is not there or the turn did not come.
    bool start(int timeoutMs);
    void stop();
    // Waits until at least `count` samples have been recorded in all.
    bool waitForSamples(size_t count, int timeoutMs);

    const std::vector<int16_t>& samples();
    // The time at which a given sample index was (about) played, from when its bytes arrived.
    std::chrono::steady_clock::time_point timeOfSample(size_t index);

    // The amplitude of a `frequencyHz` tone in the 10 ms window starting at `begin`.
    static double toneAmplitude(const std::vector<int16_t>& samples, size_t begin, double frequencyHz);
    // Start of the first 10 ms window at or after `from` where the tone reaches `threshold`; SIZE_MAX if none.
    static size_t firstLoud(const std::vector<int16_t>& samples, size_t from, double frequencyHz, double threshold);
    // Share of 10 ms windows in [from, from + count) where the tone reaches `threshold`.
    static double audibleFraction(
        const std::vector<int16_t>& samples, size_t from, size_t count, double frequencyHz, double threshold);
    // The longest run of windows without the tone in [from, from + count), in milliseconds.
    static int longestGapMs(
        const std::vector<int16_t>& samples, size_t from, size_t count, double frequencyHz, double threshold);

private:
    void readAvailable();

    struct Arrival
    {
        size_t endIndex;
        std::chrono::steady_clock::time_point time;
    };
    bool takeTurn(int timeoutMs);
    static std::vector<bool> loudWindows(
        const std::vector<int16_t>& samples, size_t from, size_t count, double frequencyHz, double threshold);

    QProcess process_;
    int lockFd_ = -1;
    std::vector<int16_t> samples_;
    std::vector<Arrival> arrivals_;
    QByteArray carry_;
};
