#pragma once

#include <memory>

// A shared pointer written on one thread and read on others (a processor's listener, set after the
// processor has registered with the bridge). Readers take their own copy for the duration of a call.
template <typename T> class ZkSharedSlot
{
public:
    void set(std::shared_ptr<T> value) { std::atomic_store(&value_, std::move(value)); }
    std::shared_ptr<T> get() const { return std::atomic_load(&value_); }
    void reset() { set(nullptr); }
    std::shared_ptr<T> exchange(std::shared_ptr<T> value) { return std::atomic_exchange(&value_, std::move(value)); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<T> value_;
};
