/*
 * Stands in for the platform mouse: post appends each event under a mutex and wakes any waiters,
 * and tests read copies of the events, format them as lines or wait for a count.
 */
#include "support/RecordingMouseEventPoster.h"

#include "platform/PlatformLayer.h"

#include <chrono>

std::shared_ptr<RecordingMouseEventPoster> RecordingMouseEventPoster::install()
{
    auto poster = std::make_shared<RecordingMouseEventPoster>();
    PlatformLayer::setMouseEventPoster(poster);
    return poster;
}

void RecordingMouseEventPoster::uninstall()
{
    PlatformLayer::setMouseEventPoster(nullptr);
}

bool RecordingMouseEventPoster::post(Kind kind, QPoint point)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back({ kind, point });
    }
    // Waiters are notified after the lock is released; every post reports success.
    changed_.notify_all();
    return true;
}

std::vector<RecordingMouseEventPoster::Event> RecordingMouseEventPoster::events() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy, so callers can read it while posts continue.
    return events_;
}

std::vector<QString> RecordingMouseEventPoster::lines() const
{
    std::vector<QString> result;
    // events() takes one snapshot, so the lock is not held while formatting.
    for (const Event& event : events()) {
        result.push_back(line(event));
    }
    return result;
}

void RecordingMouseEventPoster::clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    events_.clear();
}

bool RecordingMouseEventPoster::waitForCount(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    // The predicate is checked under the lock before sleeping, so events posted before the call
    // count too; false on timeout.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return events_.size() >= count; });
}

QString RecordingMouseEventPoster::line(const Event& event)
{
    // Indexed by the Kind value, so move, down and up must be Kind values 0, 1 and 2.
    const char* names[] = { "move", "down", "up" };
    return QString("%1 %2,%3").arg(names[int(event.kind)]).arg(event.point.x()).arg(event.point.y());
}
