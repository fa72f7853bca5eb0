/*
 * Records the audio monitor source through a parec child process and finds a tone in the
 * recording. start() first waits for a flock on a shared lock file, so only one process records at
 * a time, then starts parec for raw mono 16-bit samples and waits for a first 10 ms window. Output
 * is added to samples_ as it arrives, and each arrival's sample count and time are kept so
 * timeOfSample() can date any sample. The static helpers judge 10 ms windows by a Goertzel
 * amplitude at one frequency: the first loud one, which ones are loud, the loud share and the
 * longest silence.
 */
#include "support/MonitorRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace {
// A hundredth of a second of samples, so one window is 10 ms at any rate.
constexpr size_t kWindowSamples = MonitorRecorder::kRate / 100;

bool windowLoud(const std::vector<int16_t>& samples, size_t begin, double frequencyHz, double threshold)
{
    return MonitorRecorder::toneAmplitude(samples, begin, frequencyHz) >= threshold;
}
} // namespace

MonitorRecorder::MonitorRecorder()
{
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readAvailable(); });
}

MonitorRecorder::~MonitorRecorder()
{
    stop();
    if (lockFd_ >= 0) {
        ::close(lockFd_); // also gives the turn back
    }
}

bool MonitorRecorder::takeTurn(int timeoutMs)
{
    // The descriptor stays open, because the lock lasts as long as it does; the destructor's close
    // ends the turn.
    lockFd_ = ::open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lockFd_ < 0) {
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    // Non-blocking tries every 20 ms, so the wait can end at the deadline and return false.
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired()) {
            return false;
        }
        ::usleep(20000);
    }
    return true;
}

bool MonitorRecorder::start(int timeoutMs)
{
    // The turn is waited for up to kLockWaitMs, whatever timeoutMs is; timeoutMs limits parec's
    // start and the wait for the first window.
    if (!takeTurn(kLockWaitMs)) {
        return false;
    }
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start("parec",
        { QStringLiteral("--device=%1").arg(kSource), "--format=s16le", QStringLiteral("--rate=%1").arg(kRate),
            "--channels=1", "--raw", "--latency-msec=10" });
    if (!process_.waitForStarted(timeoutMs)) {
        return false;
    }
    // Counts as started only once a full window of samples has arrived, which shows the stream is
    // really flowing.
    return waitForSamples(kWindowSamples, timeoutMs);
}

void MonitorRecorder::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void MonitorRecorder::readAvailable()
{
    carry_ += process_.readAllStandardOutput();
    // An odd byte waits in carry_ for its other half: 7 bytes give 3 samples and keep 1.
    const int whole = carry_.size() / 2 * 2;
    const auto* begin = reinterpret_cast<const int16_t*>(carry_.constData());
    samples_.insert(samples_.end(), begin, begin + whole / 2);
    carry_.remove(0, whole);
    // Each read adds a mark with the running sample count and the time, even when no new bytes
    // came.
    arrivals_.push_back({ samples_.size(), std::chrono::steady_clock::now() });
}

bool MonitorRecorder::waitForSamples(size_t count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (samples_.size() < count) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
            return false;
        }
        // Waits in slices of at most 50 ms, so the deadline and parec's end are checked often. The
        // explicit read collects whatever came in, and a read with nothing new adds no samples.
        process_.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 50)));
        readAvailable();
        QCoreApplication::processEvents();
    }
    return true;
}

const std::vector<int16_t>& MonitorRecorder::samples()
{
    // Reads first, so the samples include all that parec has written so far.
    readAvailable();
    return samples_;
}

std::chrono::steady_clock::time_point MonitorRecorder::timeOfSample(size_t index)
{
    for (const auto& arrival : arrivals_) {
        // The first arrival that includes the sample dates it: the sample lies endIndex - index
        // samples before that arrival, so a sample kRate/100 samples before an arrival's end is
        // dated 10 ms before it. A sample not yet read gets the latest possible time.
        if (arrival.endIndex > index) {
            const auto lag = std::chrono::microseconds((arrival.endIndex - index) * 1000000 / kRate);
            return arrival.time - lag;
        }
    }
    return std::chrono::steady_clock::time_point::max();
}

double MonitorRecorder::toneAmplitude(const std::vector<int16_t>& samples, size_t begin, double frequencyHz)
{
    // Goertzel over a Hann-windowed 10 ms window: the tone's own amplitude, little moved by other frequencies.
    const size_t end = std::min(samples.size(), begin + kWindowSamples);
    // Fewer than two samples would divide by zero in the window below, so they count as silence.
    if (end <= begin + 1) {
        return 0.0;
    }
    const size_t n = end - begin;
    const double omega = 2.0 * M_PI * frequencyHz / kRate;
    const double coefficient = 2.0 * std::cos(omega);
    double previous = 0.0;
    double beforePrevious = 0.0;
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n - 1));
        windowSum += window;
        const double current = window * samples[begin + i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power
        = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Dividing by the window's sum scales the result so that a pure tone at this frequency gives
    // about its peak amplitude in sample units.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

size_t MonitorRecorder::firstLoud(
    const std::vector<int16_t>& samples, size_t from, double frequencyHz, double threshold)
{
    // Windows overlap by half, so a tone is caught within half a window of its start. The result
    // is the first sample of the first loud window, or the largest size_t if no window is loud.
    for (size_t w = from; w + kWindowSamples <= samples.size(); w += kWindowSamples / 2) {
        if (windowLoud(samples, w, frequencyHz, threshold)) {
            return w;
        }
    }
    return std::numeric_limits<size_t>::max();
}

std::vector<bool> MonitorRecorder::loudWindows(
    const std::vector<int16_t>& samples, size_t from, size_t count, double frequencyHz, double threshold)
{
    std::vector<bool> loud;
    // Windows side by side, each lying wholly within both the span and the recorded samples; a
    // partial window at the end is left out.
    for (size_t w = from; w + kWindowSamples <= from + count && w + kWindowSamples <= samples.size();
         w += kWindowSamples) {
        loud.push_back(windowLoud(samples, w, frequencyHz, threshold));
    }
    return loud;
}

double MonitorRecorder::audibleFraction(
    const std::vector<int16_t>& samples, size_t from, size_t count, double frequencyHz, double threshold)
{
    const auto loud = loudWindows(samples, from, count, frequencyHz, threshold);
    // Windows not yet recorded count as silent.
    const size_t expected = std::max(loud.size(), count / kWindowSamples);
    return expected == 0 ? 0.0 : double(std::count(loud.begin(), loud.end(), true)) / double(expected);
}

int MonitorRecorder::longestGapMs(
    const std::vector<int16_t>& samples, size_t from, size_t count, double frequencyHz, double threshold)
{
    int longest = 0;
    int run = 0;
    for (const bool loud : loudWindows(samples, from, count, frequencyHz, threshold)) {
        // Each quiet window adds 10 ms and a loud one resets the run; windows at the end of the
        // span that are not yet recorded do not count as gap.
        run = loud ? 0 : run + 10;
        longest = std::max(longest, run);
    }
    return longest;
}
