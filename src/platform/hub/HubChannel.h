#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One inbound channel of the hub device: a thread that runs queued deliveries strictly in order.
class HubChannel
{
public:
    HubChannel() = default;
    ~HubChannel();
    HubChannel(const HubChannel&) = delete;
    HubChannel& operator=(const HubChannel&) = delete;

    void start();
    // Drops what is still queued and joins the thread; safe to call twice.
    void stop();

    void post(std::function<void()> task);
    bool waitIdle(int timeoutMs);

private:
    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
