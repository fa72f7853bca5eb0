#pragma once

#include "cast/mediasource/MediaSource_PC.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A capture source for tests: once started (by the hub, through the media source table) it hands over small
// deterministic buffers with their descriptors on a capture thread of its own, as the real sources do, until
// stopped. It keeps the count and the digest of everything it sent.
class FakeCaptureSource : public MediaSource_PC
{
public:
    enum class Kind { Sound, Screen };
    static constexpr int kIntervalMs = 2;
    static constexpr int kScreenWidth = 32;
    static constexpr int kScreenHeight = 18;
    static constexpr int kSoundSamples = 441;

    FakeCaptureSource(std::string type, Kind kind);
    ~FakeCaptureSource() override;

    std::string getType() override { return type_; }
    const std::string& typeName() const { return type_; }
    std::string constructSendJson() override;
    void start() override;
    // Ends the capture thread and waits for it; may be called from any thread but the capture thread.
    void stop() override;
    void pause() override;
    void resume() override;

    bool running() const { return running_; }
    int starts() const { return starts_; }
    uint64_t sent() const;
    // Digests of every buffer sent, in order.
    std::vector<uint64_t> hashes() const;
    bool waitForSent(uint64_t count, int timeoutMs) const;

private:
    void capture();
    std::vector<char> buffer(uint64_t index) const;

    const std::string type_;
    const Kind kind_;
    std::atomic<bool> running_ { false };
    std::atomic<bool> paused_ { false };
    std::atomic<int> starts_ { 0 };
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<uint64_t> hashes_;
    std::thread thread_;
    std::mutex controlLock_;
};
