#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

// A manager's list of application listeners: appended and called under its own mutex, in order added.
// A listener added twice is called twice. Callbacks must not add to the list that is calling them.
template <typename Listener>
class ZkListenerList {
public:
    void add(std::shared_ptr<Listener> listener)
    {
        std::lock_guard<std::mutex> guard(lock_);
        listeners_.push_back(std::move(listener));
    }

    void remove(const std::shared_ptr<Listener>& listener)
    {
        std::lock_guard<std::mutex> guard(lock_);
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        listeners_.clear();
    }

    template <typename Call>
    void forEach(Call&& call)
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
