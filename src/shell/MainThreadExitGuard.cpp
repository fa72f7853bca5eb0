#include "shell/MainThreadExitGuard.h"

#include <utility>

namespace {

struct Guard
{
    std::function<void()> lastSteps;

    ~Guard()
    {
        if (lastSteps) {
            std::exchange(lastSteps, {})();
        }
    }
};

// The main thread's, made when armed: its destructor runs when that thread calls exit(), before any static goes.
thread_local Guard t_guard;

} // namespace

void MainThreadExitGuard::arm(std::function<void()> lastSteps)
{
    t_guard.lastSteps = std::move(lastSteps);
}
