#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

// Only the newest frame is held between one producer thread and one consumer thread.
// A frame put before the previous one was taken replaces it and is counted as dropped; nothing is ever queued.
// Producer and consumer each own one of two buffers and trade them under the slot's lock, so no frame is copied.
//
// Frame needs a default constructor, `bool allocated() const` (its own storage could be had) and `void clear()`.
template <typename Frame> class LatestFrameSlot
{
public:
    LatestFrameSlot()
        : back_(new (std::nothrow) Frame)
        , front_(new (std::nothrow) Frame)
    {
    }
    LatestFrameSlot(const LatestFrameSlot&) = delete;
    LatestFrameSlot& operator=(const LatestFrameSlot&) = delete;

    // False when either buffer could not be allocated; put and take then do nothing.
    bool valid() const { return back_ && back_->allocated() && front_ && front_->allocated(); }

    // Producer: fill writes the frame into the producer's buffer under the lock. A fill that fails (returns
    // false) leaves the slot empty; the frame it replaced is gone either way.
    template <typename Fill> bool put(Fill&& fill)
    {
        bool stored = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!valid() || closed_) {
                return false;
            }
            if (waiting_) {
                ++dropped_;
            }
            stored = fill(*back_);
            waiting_ = stored;
        }
        if (stored) {
            ready_.notify_all();
        }
        return stored;
    }

    // Consumer: the newest frame, now in the consumer's buffer until the next take; null when none waits.
    Frame* take()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return takeLocked();
    }

    // Consumer: like take, but waits for a frame; null once the slot is closed.
    Frame* waitTake()
    {
        std::unique_lock<std::mutex> guard(lock_);
        ready_.wait(guard, [this] { return waiting_ || closed_; });
        return closed_ ? nullptr : takeLocked();
    }

    // The frame the consumer took last, or null when none was taken since the slot was cleared.
    Frame* lastTaken()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return hasTaken_ ? front_.get() : nullptr;
    }

    // Wakes a waiting consumer for good; puts are refused until open().
    void close()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            closed_ = true;
        }
        ready_.notify_all();
    }

    void open()
    {
        std::lock_guard<std::mutex> guard(lock_);
        closed_ = false;
    }

    // Empties both buffers; call when neither thread is inside the slot's frames.
    void clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (back_) {
            back_->clear();
        }
        if (front_) {
            front_->clear();
        }
        waiting_ = false;
        hasTaken_ = false;
    }

    uint64_t dropped() const { return dropped_.load(); }

private:
    Frame* takeLocked()
    {
        if (!waiting_) {
            return nullptr;
        }
        back_.swap(front_);
        waiting_ = false;
        hasTaken_ = true;
        return front_.get();
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::unique_ptr<Frame> back_;
    std::unique_ptr<Frame> front_;
    bool waiting_ = false;
    bool hasTaken_ = false;
    bool closed_ = false;
    std::atomic<uint64_t> dropped_ { 0 };
};
