/*
 * Test backend that records what the program sends and lets tests inject inbound traffic. Texts
 * and media are kept in bounded deques under one mutex. A condition variable is notified on each
 * arrival, so the waitFor calls can block until their condition holds. mediaCount_ counts every
 * buffer received, trimmed ones included, until clear(). start() makes the hub reachable as the
 * current one through a weak reference, and the inject calls reach the inbound side only between
 * start() and stop().
 */
#include "platform/hub/record/RecordingHub.h"

#include "platform/hub/HubInbound.h"

#include <chrono>

namespace {
std::mutex currentLock;
// Weak, so the current hub stays owned elsewhere and current() gives null once it is destroyed.
std::weak_ptr<RecordingHub> currentHub;
} // namespace

RecordingHub::RecordingHub() = default;
RecordingHub::~RecordingHub() = default;

std::shared_ptr<RecordingHub> RecordingHub::current()
{
    std::lock_guard<std::mutex> guard(currentLock);
    return currentHub.lock();
}

void RecordingHub::start(HubInbound* inbound)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        inbound_ = inbound;
    }
    std::lock_guard<std::mutex> guard(currentLock);
    // shared_from_this() needs the hub to be owned by a shared pointer already, as the factory's
    // make_shared provides.
    currentHub = shared_from_this();
}

void RecordingHub::stop()
{
    std::lock_guard<std::mutex> guard(lock_);
    inbound_ = nullptr;
}

void RecordingHub::onText(const std::string& text)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        texts_.push_back(text);
        // With a limit of 3, a fourth text drops the oldest; a limit of 0 keeps none.
        while (texts_.size() > textKeepLimit_) {
            texts_.pop_front();
        }
    }
    changed_.notify_all();
}

void RecordingHub::onMedia(const std::string& descriptor, std::vector<char> bytes)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Counted before trimming, so the count keeps rising after the kept list stops growing.
        ++mediaCount_;
        media_.push_back(Media { descriptor, std::move(bytes) });
        while (media_.size() > mediaKeepLimit_) {
            media_.pop_front();
        }
    }
    changed_.notify_all();
}

void RecordingHub::setTextKeepLimit(size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A lower limit trims the kept texts only when the next one arrives.
    textKeepLimit_ = count;
}

std::vector<std::string> RecordingHub::texts() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return std::vector<std::string>(texts_.begin(), texts_.end());
}

void RecordingHub::clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    texts_.clear();
    media_.clear();
    mediaCount_ = 0;
}

std::string RecordingHub::waitForText(const std::function<bool(const std::string&)>& predicate, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    std::string found;
    // The condition is checked before any waiting and searches the kept texts oldest first. A
    // timeout leaves `found` empty, which cannot be told apart from a matching empty text.
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        for (const auto& text : texts_) {
            if (predicate(text)) {
                found = text;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool RecordingHub::waitForTextCount(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    // Counts only kept texts, so with a keep limit below `count` this waits out its whole timeout.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return texts_.size() >= count; });
}

void RecordingHub::setMediaKeepLimit(size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    mediaKeepLimit_ = count;
}

uint64_t RecordingHub::mediaCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return mediaCount_;
}

std::vector<RecordingHub::Media> RecordingHub::media() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return std::vector<Media>(media_.begin(), media_.end());
}

bool RecordingHub::waitForMediaCount(uint64_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    // Unlike the text count, this is the total ever received, so the media keep limit does not
    // hold it back.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return mediaCount_ >= count; });
}

void RecordingHub::injectText(const std::string& text)
{
    // Holding lock_ here is possible because deliverText only queues; handlers run later on the
    // channel threads.
    std::lock_guard<std::mutex> guard(lock_);
    if (inbound_) {
        inbound_->deliverText(text);
    }
}

void RecordingHub::injectVideo(const std::string& header, std::vector<char> y, std::vector<char> u, std::vector<char> v)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (inbound_) {
        inbound_->deliverVideo(header, std::move(y), std::move(u), std::move(v));
    }
}

void RecordingHub::injectAudio(const std::string& header, std::vector<char> bytes)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (inbound_) {
        inbound_->deliverAudio(header, std::move(bytes));
    }
}

bool RecordingHub::waitDelivered(int timeoutMs)
{
    HubInbound* inbound = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The pointer is copied and the wait happens without lock_, so handlers being delivered
        // can still send texts into this hub; with no inbound side there is nothing to wait for.
        inbound = inbound_;
    }
    return inbound == nullptr || inbound->waitDelivered(timeoutMs);
}
