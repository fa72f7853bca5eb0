/*
 * Keeps every event under one mutex and signals a condition variable on each add; the reading
 * calls start at a cursor and move it past what they return, so events are never handed out twice.
 */
#include "support/EventTrail.h"

#include <algorithm>
#include <chrono>

void EventTrail::add(std::string event)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(std::move(event));
    }
    // Notified after the lock is released, so woken readers can take it at once.
    changed_.notify_all();
}

std::vector<std::string> EventTrail::next(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    // On timeout it returns what exists: cursor 3, count 2 and 4 events give one event, and the
    // cursor moves to 4.
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return events_.size() >= cursor_ + count; });
    const size_t end = std::min(events_.size(), cursor_ + count);
    std::vector<std::string> taken(events_.begin() + long(cursor_), events_.begin() + long(end));
    cursor_ = end;
    return taken;
}

bool EventTrail::skipTo(const std::string& event, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    size_t found = events_.size();
    // Searches from the cursor on every wake; the cursor moves only when the event came.
    const bool came = changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        const auto at = std::find(events_.begin() + long(cursor_), events_.end(), event);
        found = size_t(at - events_.begin());
        return at != events_.end();
    });
    if (came) {
        cursor_ = found + 1;
    }
    return came;
}

std::vector<std::string> EventTrail::rest()
{
    std::lock_guard<std::mutex> guard(lock_);
    // No waiting; an empty vector when the cursor is already at the end.
    std::vector<std::string> taken(events_.begin() + long(cursor_), events_.end());
    cursor_ = events_.size();
    return taken;
}
