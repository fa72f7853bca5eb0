/*
 * Each change is made under pauseLock_ and then announced. The waits check their predicates under
 * the same lock, so a change made just before a wait starts is not missed.
 */
#include "media/capture/CaptureRunState.h"

#include <chrono>

void CaptureRunState::set(State state)
{
    {
        std::lock_guard<std::mutex> guard(pauseLock_);
        state_ = state;
    }
    pauseChanged_.notify_all();
}

void CaptureRunState::waitWhilePaused()
{
    std::unique_lock<std::mutex> guard(pauseLock_);
    pauseChanged_.wait(guard, [this] { return state_ != Paused; });
}

bool CaptureRunState::waitBeforeRetry(int delayMs)
{
    std::unique_lock<std::mutex> guard(pauseLock_);
    // wait_for returns true if the stop arrived before the delay ran out, so this returns false
    // then and true after a plain timeout.
    return !pauseChanged_.wait_for(guard, std::chrono::milliseconds(delayMs), [this] { return state_ == Stopped; });
}

int CaptureRunState::interruptWhenStopped(void* runState)
{
    // A nonzero return makes FFmpeg abandon the blocking call.
    return static_cast<CaptureRunState*>(runState)->is(Stopped) ? 1 : 0;
}
