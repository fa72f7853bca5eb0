#pragma once

#include <functional>
#include <mutex>

// Runs one cleanup at normal exit and on SIGINT, SIGTERM and SIGHUP, then lets the signal take its usual
// course. Signal handlers only write to a pipe; the cleanup runs on a watcher thread of its own.
class TerminationCleanup
{
public:
    static TerminationCleanup* instance();

    // Replaces the cleanup; an empty function clears it.
    void set(std::function<void()> cleanup);
    void run();

private:
    TerminationCleanup();
    void watch();

    std::mutex lock_;
    std::function<void()> cleanup_;
    int pipe_[2] = { -1, -1 };
};
