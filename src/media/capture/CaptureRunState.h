#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// The run state of a capture source: stopped, running or paused. Capture threads read it on every pass
// without a lock; every change is made under the pause mutex and then announced, so a thread waiting in
// pause or between retries never misses a resume or a stop.
class CaptureRunState
{
public:
    enum State { Stopped = 0, Running = 1, Paused = 2 };

    State get() const { return static_cast<State>(state_.load()); }
    bool is(State state) const { return state_ == state; }
    void set(State state);
    // Blocks the capture thread while paused.
    void waitWhilePaused();
    // Sleeps for the retry delay unless stopped first; false once stopped.
    bool waitBeforeRetry(int delayMs);
    // FFmpeg's interrupt callback: a blocking read gives up once the run is stopped.
    static int interruptWhenStopped(void* runState);

private:
    std::atomic<int> state_ { Stopped };
    std::mutex pauseLock_;
    std::condition_variable pauseChanged_;
};
