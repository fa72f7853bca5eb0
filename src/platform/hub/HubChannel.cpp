/*
 * Runs one worker thread that drains a queue of tasks under a single mutex. post() appends and
 * wakes the worker, and run() takes one task at a time and runs it with the lock released.
 * waitIdle() waits on a second condition until the queue is empty and no task is running. stop()
 * marks the channel as stopping, drops what is queued and joins the thread; posts after that are
 * ignored.
 */
#include "platform/hub/HubChannel.h"

#include <chrono>

HubChannel::~HubChannel()
{
    stop();
}

void HubChannel::start()
{
    std::lock_guard<std::mutex> guard(lock_);
    // A channel whose thread is still joinable ignores start(); once stop() has joined it, start()
    // can begin a new thread.
    if (thread_.joinable()) {
        return;
    }
    stopping_ = false;
    thread_ = std::thread(&HubChannel::run, this);
}

void HubChannel::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // A task that stops its own channel cannot join its own thread, so the join is skipped there.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
    // Wakes any waitIdle() callers, which count stopping as idle and return true.
    idle_.notify_all();
}

void HubChannel::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_) {
            return;
        }
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

bool HubChannel::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return idle_.wait_for(
        guard, std::chrono::milliseconds(timeoutMs), [this] { return stopping_ || (queue_.empty() && !busy_); });
}

void HubChannel::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    while (true) {
        // stop() clears the queue before waking this thread, so no further task runs once
        // stopping_ is set.
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            break;
        }
        auto task = std::move(queue_.front());
        queue_.pop_front();
        // busy_ is set before the lock is released, so waitIdle() never sees an empty queue while
        // a task is still running.
        busy_ = true;
        guard.unlock();
        task();
        // The task's captures may own large buffers: free them before taking the lock again.
        task = nullptr;
        guard.lock();
        busy_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
    busy_ = false;
    idle_.notify_all();
}
