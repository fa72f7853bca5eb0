#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

// A manager's list of application listeners: appended and called under its own mutex, in order added.
// A listener added twice is called twice. Callbacks must not add to the list that is calling them.
template <typename Listener> class ZkListenerList
{
public:
    void add(std::shared_ptr<Listener> listener)
    {
        std::lock_guard<std::mutex> guard(lock_);
        listeners_.push_back(std::move(listener));
    }

    // Removed listeners are destroyed after the mutex is released, so a destructor may touch the list again.
    void remove(const std::shared_ptr<Listener>& listener)
    {
        std::vector<std::shared_ptr<Listener>> removed;
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto kept = std::stable_partition(
                listeners_.begin(), listeners_.end(), [&](const auto& entry) { return entry != listener; });
            removed.assign(std::make_move_iterator(kept), std::make_move_iterator(listeners_.end()));
            listeners_.erase(kept, listeners_.end());
        }
    }

    void clear()
    {
        std::vector<std::shared_ptr<Listener>> removed;
        {
            std::lock_guard<std::mutex> guard(lock_);
            removed.swap(listeners_);
        }
    }

    template <typename Call> void forEach(Call&& call)
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& listener : listeners_) {
            call(*listener);
        }
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return listeners_.size();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<Listener>> listeners_;
};
