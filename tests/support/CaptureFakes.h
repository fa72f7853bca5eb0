/*
 * Gives capture tests a time-limited wait that keeps Qt events flowing, tone analysis for recorded
 * 16-bit sound, and fakes for display geometry, screen input, the loopback sound driver and the
 * sound guide prompt. Each fake returns values held in fields set by the test and records what it
 * was asked, so a test scripts the inputs first and checks the calls afterwards. dominantFrequency
 * sweeps toneAmplitude over a band to find the loudest tone in samples gathered with
 * appendSamples.
 */
#pragma once

// Fakes and helpers for the capture tests: a fixed main display, a scripted sound-driver guide and a
// condition wait with a time limit.

#include "platform/capture/DisplayGeometry.h"
#include "platform/capture/LoopbackSoundDriver.h"
#include "platform/capture/ScreenInput.h"
#include "platform/capture/SoundGuidePrompt.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace capturetest {

// Ten seconds, the default limit of waitUntil.
constexpr int kWaitMs = 10000;

// Polls the condition (processing Qt events in between) until it holds or the time limit passes.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    // The steady clock keeps the deadline fixed if the wall clock changes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Handles events for at most 10 ms, then sleeps 5 ms so the loop does not spin; the
        // condition is checked again before each deadline test.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The amplitude of one frequency in 16-bit samples, by the Goertzel filter.
inline double toneAmplitude(const std::vector<int16_t>& samples, int sampleRate, int frequency)
{
    // For example, 1000 Hz at 8000 Hz sampling gives 2·cos(π/4) ≈ 1.414.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The power at the target frequency comes from the last two filter states; max(0) keeps
    // rounding from making it negative.
    const double power
        = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Scaling by 2/N turns a sine of amplitude A spanning whole periods into roughly A; no samples
    // give 0.
    return samples.empty() ? 0.0 : 2.0 * std::sqrt(std::max(0.0, power)) / double(samples.size());
}

// The strongest frequency between 50 and 4000 Hz, in 10 Hz steps.
inline int dominantFrequency(const std::vector<int16_t>& samples, int sampleRate)
{
    // Starting at -1 means the first frequency is taken even at zero amplitude; ties keep the
    // lower frequency.
    int best = 0;
    double bestAmplitude = -1.0;
    // 396 frequencies, each a full pass over the samples.
    for (int frequency = 50; frequency <= 4000; frequency += 10) {
        const double amplitude = toneAmplitude(samples, sampleRate, frequency);
        if (amplitude > bestAmplitude) {
            bestAmplitude = amplitude;
            best = frequency;
        }
    }
    return best;
}

// Appends a buffer of 16-bit samples in machine byte order.
inline void appendSamples(std::vector<int16_t>* samples, const std::vector<char>& bytes)
{
    // An odd trailing byte is dropped: 5 bytes give 2 samples.
    const size_t count = bytes.size() / 2;
    const size_t start = samples->size();
    samples->resize(start + count);
    std::memcpy(samples->data() + start, bytes.data(), count * 2);
}

class FixedDisplayGeometry : public DisplayGeometry
{
public:
    explicit FixedDisplayGeometry(CaptureRegion region, bool available = true)
        : region_(std::move(region))
        , available_(available)
    {
    }
    // The region is written even when the display is reported unavailable.
    bool mainDisplayRegion(CaptureRegion* region) override
    {
        *region = region_;
        return available_;
    }

private:
    CaptureRegion region_;
    bool available_ = true;
};

// A screen input that opens whatever the test names, whatever the region.
class NamedScreenInput : public ScreenInput
{
public:
    explicit NamedScreenInput(CaptureInputTarget target)
        : target_(std::move(target))
    {
    }
    // The region and the number are ignored.
    CaptureInputTarget inputFor(const CaptureRegion&, int) override { return target_; }

private:
    CaptureInputTarget target_;
};

class FakeLoopbackSoundDriver : public LoopbackSoundDriver
{
public:
    QString deviceName() const override { return name; }
    QStringList inputDeviceNames() const override { return devices; }
    QString installerResource() const override { return installer; }
    QString downloadFolder() const override { return downloads; }
    // Records the path under the lock and always reports success.
    bool runInstaller(const QString& path) override
    {
        std::lock_guard<std::mutex> guard(lock);
        started.push_back(path);
        return true;
    }
    QString manualSteps() const override { return QStringLiteral("steps"); }

    QString name = QStringLiteral(".monitor");
    QStringList devices;
    QString installer;
    QString downloads;
    std::mutex lock;
    QStringList started;
};

class FakeSoundGuidePrompt : public SoundGuidePrompt
{
public:
    struct Shown
    {
        QString kind; // "ask", "information", "warning", "critical"
        QString title;
        QString text;
        QString informative;
    };

    explicit FakeSoundGuidePrompt(bool answer = false)
        : answer_(answer)
    {
    }
    bool ask(const QString& title, const QString& text, const QString& informativeText) override
    {
        shown.push_back(Shown { QStringLiteral("ask"), title, text, informativeText });
        return answer_;
    }
    void notify(Notice kind, const QString& title, const QString& text) override
    {
        // Indexed by Notice's integer value, so this order must match the enumerators.
        static const char* names[] = { "information", "warning", "critical" };
        shown.push_back(Shown { QString::fromLatin1(names[static_cast<int>(kind)]), title, text, {} });
    }

    std::vector<Shown> shown;

private:
    bool answer_ = false;
};

} // namespace capturetest
