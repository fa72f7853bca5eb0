#pragma once

// A stand-in for the program on top of a hub device running the simulated backend: it records every text,
// video frame and sound buffer the device delivers, in order, and waits on them with a time limit.
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/ZkLocalDevice.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimStream.h"
#include "support/SentTexts.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SimProgram
{
public:
    static constexpr int kWaitMs = 5000;

    // What the program received: the same records the simulator keeps of what it sent.
    using Video = SimStream::VideoFrame;
    using Audio = SimStream::AudioBuffer;

    explicit SimProgram(std::vector<SimReceiverProfile> receivers)
    {
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "sim");
        device_ = std::make_shared<ZkLocalDevice>();
        device_->init();
        sim_ = std::dynamic_pointer_cast<SimHub>(device_->backend());
        sim_->setReceivers(std::move(receivers));
        device_->registerMessageHandler([this](std::string text) {
            std::lock_guard<std::mutex> guard(lock_);
            texts_.push_back(std::move(text));
            changed_.notify_all();
        });
        device_->registerVideoMediaHandler([this](std::string header, char* y, int yLength, char* u, int uLength,
                                               char* v, int vLength) {
            std::lock_guard<std::mutex> guard(lock_);
            videos_.push_back(Video { std::move(header), { y, y + yLength }, { u, u + uLength }, { v, v + vLength } });
            changed_.notify_all();
        });
        device_->registerAudioMediaHandler([this](std::string header, char* bytes, int length) {
            std::lock_guard<std::mutex> guard(lock_);
            audios_.push_back(Audio { std::move(header), { bytes, bytes + length } });
            changed_.notify_all();
        });
    }

    ~SimProgram() { device_->shutdown(); }

    SimHub& sim() { return *sim_; }
    ZkLocalDevice& device() { return *device_; }
    std::string ip() const { return sim_->address(); }

    void send(const std::string& text) { device_->sendMessageToRereHub(text); }

    // The texts that arrived since the last call, once both sides have settled.
    std::vector<std::string> newTexts()
    {
        sim_->settle(kWaitMs);
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> fresh(texts_.begin() + long(seen_), texts_.end());
        seen_ = texts_.size();
        return fresh;
    }
    // Sends and returns what came back.
    std::vector<std::string> exchange(const std::string& text)
    {
        newTexts();
        send(text);
        return newTexts();
    }

    // Waits until `count` texts arrived since the last newTexts(), for what comes later than an answer.
    bool waitForTexts(size_t count, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(
            guard, std::chrono::milliseconds(timeoutMs), [&] { return texts_.size() >= seen_ + count; });
    }

    bool waitForMedia(size_t videos, size_t audios)
    {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::milliseconds(kWaitMs),
            [&] { return videos_.size() >= videos && audios_.size() >= audios; });
    }
    std::vector<Video> videos()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return videos_;
    }
    std::vector<Audio> audios()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return audios_;
    }

    // Connects the program's connector "c1" to a receiver and returns what the hub said.
    std::vector<std::string> connect(int port, const std::string& connectorId = "c1")
    {
        return exchange(R"({"address":"zktclient","action":"connect","data":{"id":")" + connectorId
            + R"(","url":"ws://)" + ip() + ":" + std::to_string(port)
            + R"(/?name=Laptop&type=3&platformType=Win","port":)" + std::to_string(port) + "}}");
    }

private:
    std::shared_ptr<ZkLocalDevice> device_;
    std::shared_ptr<SimHub> sim_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> texts_;
    size_t seen_ = 0;
    std::vector<Video> videos_;
    std::vector<Audio> audios_;
};
