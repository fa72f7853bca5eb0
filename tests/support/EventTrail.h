#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// What an end-to-end test's listeners heard, one text per call in the order the calls came (from any thread).
// A cursor walks the trail, so a test checks each step's events in turn and then that nothing else came.
class EventTrail
{
public:
    void add(std::string event);

    // The next `count` events after the cursor, waiting up to the time limit for them (fewer if they do not
    // come); the cursor moves past what is returned.
    std::vector<std::string> next(size_t count, int timeoutMs);
    // Waits for `event` to come after the cursor; the cursor moves past it. False after the time limit.
    bool skipTo(const std::string& event, int timeoutMs);
    // Everything after the cursor, without waiting; the cursor moves to the end.
    std::vector<std::string> rest();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    size_t cursor_ = 0;
};
