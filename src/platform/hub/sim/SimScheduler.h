#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// The simulated hub's own thread: runs tasks in the order they fall due, now or after a delay, so that nothing
// the receivers say is ever produced on the thread of the program that spoke to them.
class SimScheduler
{
public:
    SimScheduler() = default;
    ~SimScheduler();
    SimScheduler(const SimScheduler&) = delete;
    SimScheduler& operator=(const SimScheduler&) = delete;

    void start();
    // Drops pending tasks and joins the thread; afterwards posts are ignored.
    void stop();

    void post(std::function<void()> task);
    void postAfter(int delayMs, std::function<void()> task);

    // Runs the task on the scheduler's thread after everything posted before it and waits until it has run;
    // on that thread itself it runs at once. False, and the task not run, when the scheduler is not running.
    bool call(const std::function<void()>& task);

    // True once no task is due and none is running (later timers do not count), false after the time limit.
    bool waitIdle(int timeoutMs);

private:
    using Clock = std::chrono::steady_clock;
    // Ordered by due time, then by posting order, so tasks due together keep their order.
    using Key = std::pair<Clock::time_point, uint64_t>;

    void run();
    bool idleLocked() const;

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::condition_variable finished_;
    std::map<Key, std::function<void()>> tasks_;
    uint64_t nextSeq_ = 0;
    bool busy_ = false;
    bool running_ = false;
    std::thread thread_;
    std::thread::id threadId_;
    // Counts completed stops: a caller waiting on call() may give up only once the thread is gone.
    uint64_t stops_ = 0;
};
