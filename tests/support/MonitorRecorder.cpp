#include "support/MonitorRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
constexpr size_t kWindowSamples = MonitorRecorder::kRate / 100;

bool windowLoud(const std::vector<int16_t>& samples, size_t begin, int threshold)
{
    const size_t end = std::min(samples.size(), begin + kWindowSamples);
    for (size_t i = begin; i < end; ++i) {
        if (std::abs(int(samples[i])) >= threshold) {
            return true;
        }
    }
    return false;
}
} // namespace

MonitorRecorder::MonitorRecorder()
{
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readAvailable(); });
}

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

bool MonitorRecorder::start(int timeoutMs)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start("parec",
                   { QStringLiteral("--device=%1").arg(kSource), "--format=s16le", QStringLiteral("--rate=%1").arg(kRate),
                     "--channels=1", "--raw", "--latency-msec=10" });
    if (!process_.waitForStarted(timeoutMs)) {
        return false;
    }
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
    const int whole = carry_.size() / 2 * 2;
    const auto* begin = reinterpret_cast<const int16_t*>(carry_.constData());
    samples_.insert(samples_.end(), begin, begin + whole / 2);
    carry_.remove(0, whole);
    arrivals_.push_back({ samples_.size(), std::chrono::steady_clock::now() });
}

bool MonitorRecorder::waitForSamples(size_t count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (samples_.size() < count) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
            return false;
        }
        process_.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 50)));
        readAvailable();
        QCoreApplication::processEvents();
    }
    return true;
}

const std::vector<int16_t>& MonitorRecorder::samples()
{
    readAvailable();
    return samples_;
}

std::chrono::steady_clock::time_point MonitorRecorder::timeOfSample(size_t index)
{
    for (const auto& arrival : arrivals_) {
        if (arrival.endIndex > index) {
            const auto lag = std::chrono::microseconds((arrival.endIndex - index) * 1000000 / kRate);
            return arrival.time - lag;
        }
    }
    return std::chrono::steady_clock::time_point::max();
}

size_t MonitorRecorder::firstLoud(const std::vector<int16_t>& samples, size_t from, int threshold)
{
    for (size_t i = from; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) >= threshold) {
            return i;
        }
    }
    return std::numeric_limits<size_t>::max();
}

double MonitorRecorder::audibleFraction(const std::vector<int16_t>& samples, size_t from, size_t count, int threshold)
{
    size_t windows = 0;
    size_t loud = 0;
    for (size_t w = from; w + kWindowSamples <= from + count && w < samples.size(); w += kWindowSamples) {
        ++windows;
        loud += windowLoud(samples, w, threshold) ? 1 : 0;
    }
    const size_t expected = count / kWindowSamples;
    return expected == 0 ? 0.0 : double(loud) / double(std::max(windows, expected));
}

int MonitorRecorder::longestGapMs(const std::vector<int16_t>& samples, size_t from, size_t count, int threshold)
{
    int longest = 0;
    int run = 0;
    for (size_t w = from; w + kWindowSamples <= from + count && w < samples.size(); w += kWindowSamples) {
        run = windowLoud(samples, w, threshold) ? 0 : run + 10;
        longest = std::max(longest, run);
    }
    return longest;
}
