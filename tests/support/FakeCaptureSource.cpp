/*
 * Runs a test capture source on a thread of its own. start() launches capture(), which repeatedly
 * builds a numbered deterministic buffer, passes it to sendDataMessage and records its SimHash
 * digest, with a short wait between rounds. stop() raises stopping_ and wakes the thread, then
 * joins it. Readers copy the digests or wait for a count under lock_.
 */
#include "support/FakeCaptureSource.h"

#include "platform/hub/sim/SimHash.h"

#include <chrono>

FakeCaptureSource::FakeCaptureSource(std::string type, Kind kind)
    : type_(std::move(type))
    , kind_(kind)
{
}

FakeCaptureSource::~FakeCaptureSource()
{
    stop();
}

std::string FakeCaptureSource::constructSendJson()
{
    // Describes a mono 44100 Hz stream at 2 bytes per sample, which matches buffer()'s size of
    // kSoundSamples * 2 bytes.
    if (kind_ == Kind::Sound) {
        return R"({"address":"mediasource","action":"stream","data":{"type":"audio","id":")" + type_
            + R"(","samplerate":44100,"channel":1,"bitepersample":2}})";
    }
    // buffer() sends 4 bytes per pixel at this size: 32 × 18 × 4 = 2304 bytes per frame.
    return R"({"address":"mediasource","action":"stream","data":{"type":"video","id":")" + type_ + R"(","width":)"
        + std::to_string(kScreenWidth) + R"(,"height":)" + std::to_string(kScreenHeight) + R"(,"format":26}})";
}

void FakeCaptureSource::start()
{
    std::lock_guard<std::mutex> control(controlLock_);
    if (running_) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        // This is reset before the thread starts, because otherwise a restarted thread would still
        // see the earlier stop and exit at once.
        stopping_ = false;
    }
    running_ = true;
    ++starts_;
    // controlLock_ keeps start() and stop() apart, so a second start cannot replace a thread that
    // is still running.
    thread_ = std::thread(&FakeCaptureSource::capture, this);
}

void FakeCaptureSource::stop()
{
    std::lock_guard<std::mutex> control(controlLock_);
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    // Wakes capture()'s pacing wait so it ends now, and also wakes any waitForSent caller.
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    running_ = false;
}

void FakeCaptureSource::pause()
{
    paused_ = true;
}

void FakeCaptureSource::resume()
{
    paused_ = false;
}

uint64_t FakeCaptureSource::sent() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return hashes_.size();
}

std::vector<uint64_t> FakeCaptureSource::hashes() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return hashes_;
}

bool FakeCaptureSource::waitForSent(uint64_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    // Returns false if fewer than count buffers were sent before the timeout; the predicate is
    // checked under lock_.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return hashes_.size() >= count; });
}

std::vector<char> FakeCaptureSource::buffer(uint64_t index) const
{
    const size_t bytes = kind_ == Kind::Sound ? size_t(kSoundSamples) * 2 : size_t(kScreenWidth) * kScreenHeight * 4;
    std::vector<char> data(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        // Byte i of buffer n is (7n + i) mod 256. For example, buffer 1 starts with 7, 8, 9, so
        // each buffer differs and can be rebuilt.
        data[i] = char((index * 7 + i) & 0xFF);
    }
    return data;
}

void FakeCaptureSource::capture()
{
    std::unique_lock<std::mutex> guard(lock_);
    while (!stopping_) {
        if (!paused_) {
            // The index is the number already sent, so buffers are numbered 0, 1, 2 in send order.
            const auto data = buffer(hashes_.size());
            // Released during the send, so that sent(), waitForSent() and stop() are not blocked
            // by it.
            guard.unlock();
            sendDataMessage(data.data(), data.size());
            guard.lock();
            // The digest is appended only after the send returns, so sent() counts completed
            // sends.
            hashes_.push_back(SimHash::of(data.data(), data.size()));
            changed_.notify_all();
        }
        // Paced like a capture device, and woken at once by stop().
        changed_.wait_for(guard, std::chrono::milliseconds(kIntervalMs), [this] { return stopping_; });
    }
}
