#pragma once

#include "cast/core/ZkTAudioMessageListener.h"
#include "cast/core/ZkTMessageListener.h"
#include "cast/core/ZkTVideoMessageListener.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZkLocalDevice;

// The one place where the program meets the hub device: sends texts and media buffers, and offers every
// inbound text, video frame and sound buffer to its registered listeners in order until one takes it.
class DiZazaDuviriCore
{
public:
    // Received video sizes beyond this are refused before any plane is touched.
    static constexpr int kMaxVideoSide = 16384;
    static constexpr int kMaxAudioBytes = 64 * 1024 * 1024;

    static DiZazaDuviriCore* getInstance();

    // One per process in the program; tests may make their own.
    DiZazaDuviriCore();
    ~DiZazaDuviriCore();
    DiZazaDuviriCore(const DiZazaDuviriCore&) = delete;
    DiZazaDuviriCore& operator=(const DiZazaDuviriCore&) = delete;

    void init();
    // Stops the device's threads; called by the owner before the process tears its singletons down.
    void shutdown();

    void sendMessage(const std::string& json);
    void sendMediaData(const std::string& descriptor, const char* data, int length);

    void registeMessageListener(const std::string& module, std::shared_ptr<ZkTMessageListener> listener);
    void unRegisterMessageListener(std::shared_ptr<ZkTMessageListener> listener);
    void registVideoMessageListener(const std::string& module, std::shared_ptr<ZkTVideoMessageListener> listener);
    void registAudioMessageListener(const std::string& module, std::shared_ptr<ZkTAudioMessageListener> listener);

    // The device's three handlers.
    void onMessage(const std::string& text);
    void onVideoStream(const std::string& header, char* y, int yLength, char* u, int uLength, char* v, int vLength);
    void onAudioStream(const std::string& header, const char* bytes, int length);

    std::shared_ptr<ZkLocalDevice> device() const;
    // The text listeners in offer order (diagnostics and tests).
    std::vector<std::shared_ptr<ZkTMessageListener>> messageListeners();

private:
    std::shared_ptr<ZkLocalDevice> device_;
    std::vector<std::shared_ptr<ZkTMessageListener>> messageListeners_;
    std::vector<std::shared_ptr<ZkTVideoMessageListener>> videoListeners_;
    std::vector<std::shared_ptr<ZkTAudioMessageListener>> audioListeners_;
    std::mutex messageLock_;
    std::mutex videoLock_;
    std::mutex audioLock_;
    // Guards device_: written on the main thread at the end of init, read on library threads.
    mutable std::mutex deviceLock_;
};
