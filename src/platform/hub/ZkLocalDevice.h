#pragma once

#include "platform/hub/IDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class HubBackend;

// Our stand-in for the hub library's device object. It offers the operations the casting layer uses and
// hands traffic to a backend chosen at start-up by the environment variable OSTREVA_HUB. Inbound texts,
// video frames and sound buffers arrive on three threads of its own, one per channel, each in order.
class ZkLocalDevice : public IDevice
{
public:
    using MessageHandler = std::function<void(std::string)>;
    using VideoMediaHandler = std::function<void(std::string, char*, int, char*, int, char*, int)>;
    using AudioMediaHandler = std::function<void(std::string, char*, int)>;

    ZkLocalDevice();
    ~ZkLocalDevice() override;

    void init();
    void registerMessageHandler(MessageHandler handler);
    void registerVideoMediaHandler(VideoMediaHandler handler);
    void registerAudioMediaHandler(AudioMediaHandler handler);
    void sendMessageToRereHub(std::string message);
    // The buffer is copied before this returns.
    void sendMediaDataToRereHub(std::string descriptor, char* data, int length);

    // Stops the backend and joins the channel threads; nothing is delivered afterwards.
    void shutdown();

    std::shared_ptr<HubBackend> backend() const;
    // CPU the far side has spent taking media buffers (the copy and the backend's intake), on the senders'
    // threads: benchmarks count it as the receiver's, not the program's.
    double farSideMediaCpuMs() const { return farSideMediaCpuNs_.load() / 1e6; }

private:
    class Inbound;

    mutable std::mutex lock_;
    std::unique_ptr<Inbound> inbound_;
    std::shared_ptr<HubBackend> backend_;
    std::atomic<int64_t> farSideMediaCpuNs_ { 0 };
};
