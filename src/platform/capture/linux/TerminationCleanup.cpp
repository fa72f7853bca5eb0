/*
 * Routes SIGINT, SIGTERM and SIGHUP through a pipe to a detached watcher thread, which runs the
 * one stored cleanup and then re-raises the signal with default handling. atexit runs the same
 * cleanup at normal exit. If the pipe cannot be made, no thread, handler or hook is installed.
 */
#include "platform/capture/linux/TerminationCleanup.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP };
int signalPipe = -1;

void onSignal(int signalNumber)
{
    const unsigned char code = static_cast<unsigned char>(signalNumber);
    // The handler only writes, which is allowed in a signal handler, and the signal number fits in
    // one byte.
    [[maybe_unused]] const ssize_t written = write(signalPipe, &code, 1);
}
} // namespace

TerminationCleanup* TerminationCleanup::instance()
{
    // Never destroyed: the watcher thread and atexit may use it until the process ends.
    static TerminationCleanup* cleanup = new TerminationCleanup;
    return cleanup;
}

TerminationCleanup::TerminationCleanup()
{
    if (pipe2(pipe_, O_CLOEXEC) != 0) {
        return;
    }
    signalPipe = pipe_[1];
    std::thread([this] { watch(); }).detach();
    std::atexit([] { TerminationCleanup::instance()->run(); });
    for (int signalNumber : kSignals) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

void TerminationCleanup::set(std::function<void()> cleanup)
{
    std::lock_guard<std::mutex> guard(lock_);
    cleanup_ = std::move(cleanup);
}

void TerminationCleanup::run()
{
    std::function<void()> cleanup;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The cleanup is swapped out under the lock, so it runs at most once per set(), even when
        // exit and a signal race.
        cleanup.swap(cleanup_);
    }
    if (cleanup) {
        cleanup();
    }
}

void TerminationCleanup::watch()
{
    unsigned char code = 0;
    while (read(pipe_[0], &code, 1) == 1) {
        run();
        signal(code, SIG_DFL);
        raise(code);
    }
}
