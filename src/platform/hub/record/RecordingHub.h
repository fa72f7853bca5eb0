#pragma once

#include "platform/hub/HubBackend.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The backend tests drive: it records every outgoing text and media buffer and injects inbound traffic.
// Waits are on conditions with a time limit, so no test sleeps.
class RecordingHub : public HubBackend, public std::enable_shared_from_this<RecordingHub>
{
public:
    struct Media
    {
        std::string descriptor;
        std::vector<char> bytes;
    };

    RecordingHub();
    ~RecordingHub() override;

    // The most recently started recording backend of this process, if it still exists.
    static std::shared_ptr<RecordingHub> current();

    void start(HubInbound* inbound) override;
    void stop() override;
    void onText(const std::string& text) override;
    void onMedia(const std::string& descriptor, std::vector<char> bytes) override;

    // Texts: all are counted, only the last `count` are kept (unlimited by default).
    void setTextKeepLimit(size_t count);
    std::vector<std::string> texts() const;
    void clear();
    // Waits until a text that satisfies the predicate has been sent; returns it, or "" after the time limit.
    std::string waitForText(const std::function<bool(const std::string&)>& predicate, int timeoutMs) const;
    // Waits until at least count texts have been sent in all.
    bool waitForTextCount(size_t count, int timeoutMs) const;

    // Media buffers: all are counted, only the last few are kept whole.
    void setMediaKeepLimit(size_t count);
    uint64_t mediaCount() const;
    std::vector<Media> media() const;
    bool waitForMediaCount(uint64_t count, int timeoutMs) const;

    void injectText(const std::string& text);
    void injectVideo(const std::string& header, std::vector<char> y, std::vector<char> u, std::vector<char> v);
    void injectAudio(const std::string& header, std::vector<char> bytes);
    // True once everything injected so far has been handed to the program.
    bool waitDelivered(int timeoutMs = 5000);

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    HubInbound* inbound_ = nullptr;
    std::deque<std::string> texts_;
    size_t textKeepLimit_ = SIZE_MAX;
    std::deque<Media> media_;
    size_t mediaKeepLimit_ = 64;
    uint64_t mediaCount_ = 0;
};
