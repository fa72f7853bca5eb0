/*
 * Runs tasks on one worker thread in due-time order, with a map keyed by due time and posting
 * sequence as the queue. start launches run, which sleeps on wake_ until the earliest task falls
 * due, then runs it with the lock released while busy_ is set. call posts a wrapper and blocks on
 * finished_; waitIdle blocks on idle_, which run signals whenever nothing is due.
 */
#include "platform/hub/sim/SimScheduler.h"

SimScheduler::~SimScheduler()
{
    stop();
}

void SimScheduler::start()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (running_) {
        return;
    }
    running_ = true;
    thread_ = std::thread(&SimScheduler::run, this);
    threadId_ = thread_.get_id();
}

void SimScheduler::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = false;
        tasks_.clear();
    }
    wake_.notify_all();
    // When stop runs inside a task, the thread cannot join itself, so it stays joinable and a
    // later stop, such as the destructor's, joins it.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Counted only after the join, so a waiting call() knows its wrapper can no longer run and
        // returns false.
        ++stops_;
    }
    finished_.notify_all();
    idle_.notify_all();
}

bool SimScheduler::call(const std::function<void()>& task)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (!running_) {
        return false;
    }
    // A call made by a task of this scheduler would wait for itself.
    if (std::this_thread::get_id() == threadId_) {
        guard.unlock();
        task();
        return true;
    }
    bool done = false;
    const uint64_t stops = stops_;
    // The wrapper holds task and done by reference; done is set under the lock so the wait below
    // sees it.
    tasks_.emplace(Key(Clock::now(), nextSeq_++), [this, &task, &done] {
        task();
        std::lock_guard<std::mutex> finished(lock_);
        done = true;
        finished_.notify_all();
    });
    wake_.notify_one();
    // The task refers to the caller's stack: give up on it only once the thread that might run it is gone.
    finished_.wait(guard, [&] { return done || stops_ != stops; });
    return done;
}

void SimScheduler::post(std::function<void()> task)
{
    postAfter(0, std::move(task));
}

void SimScheduler::postAfter(int delayMs, std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!running_) {
            return;
        }
        // A negative delay is clamped to zero, so the task is due at once, behind tasks already
        // due.
        const auto due = Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0);
        tasks_.emplace(Key(due, nextSeq_++), std::move(task));
    }
    wake_.notify_one();
}

bool SimScheduler::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return idle_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return idleLocked(); });
}

bool SimScheduler::idleLocked() const
{
    if (!running_) {
        return true;
    }
    // For example, a lone task due in 500 ms with nothing running counts as idle.
    return !busy_ && (tasks_.empty() || tasks_.begin()->first.first > Clock::now());
}

void SimScheduler::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    while (running_) {
        if (tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(guard, [this] { return !running_ || !tasks_.empty(); });
            continue;
        }
        // Waiting for a later timer counts as idle: a paced stream must not keep settle() from returning.
        const auto due = tasks_.begin()->first.first;
        if (due > Clock::now()) {
            idle_.notify_all();
            wake_.wait_until(guard, due);
            continue;
        }
        auto task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        busy_ = true;
        guard.unlock();
        task();
        // Destroys the task's captures before busy_ clears, so waitIdle cannot report idle while
        // they still live.
        task = nullptr;
        guard.lock();
        busy_ = false;
    }
    idle_.notify_all();
}
