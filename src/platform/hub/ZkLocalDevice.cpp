/*
 * Local device object. init() creates the inbound side and a backend chosen from the environment,
 * then starts it. Outgoing texts and media go straight to the backend on the caller's thread. What
 * the backend hands back is queued on three HubChannels, for text, video and sound, each
 * delivering in order. Handlers are looked up when an item is delivered, not when it is queued,
 * and registering one before init() does nothing. shutdown() stops the backend first and then
 * joins the channels; the destructor calls it.
 */
#include "platform/hub/ZkLocalDevice.h"

#include "platform/hub/HubBackend.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/HubChannel.h"
#include "platform/hub/HubInbound.h"

#include <ctime>
#include <vector>

namespace {
// CPU time of the calling thread alone, in nanoseconds: 2 s and 5 ns gives 2000000005.
int64_t threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

class ZkLocalDevice::Inbound : public HubInbound
{
public:
    // Channels run from construction on, so items the backend queues right after start() are
    // delivered.
    Inbound()
    {
        text_.start();
        video_.start();
        audio_.start();
    }

    void setMessageHandler(MessageHandler handler)
    {
        std::lock_guard<std::mutex> guard(handlerLock_);
        messageHandler_ = std::move(handler);
    }
    void setVideoHandler(VideoMediaHandler handler)
    {
        std::lock_guard<std::mutex> guard(handlerLock_);
        videoHandler_ = std::move(handler);
    }
    void setAudioHandler(AudioMediaHandler handler)
    {
        std::lock_guard<std::mutex> guard(handlerLock_);
        audioHandler_ = std::move(handler);
    }

    void deliverText(std::string text) override
    {
        text_.post([this, text = std::move(text)]() {
            MessageHandler handler;
            {
                std::lock_guard<std::mutex> guard(handlerLock_);
                // The handler is copied under the lock and called outside it, so a slow handler or
                // one that registers another never blocks the setters.
                handler = messageHandler_;
            }
            if (handler) {
                handler(text);
            }
        });
    }

    void deliverVideo(std::string header, std::vector<char> y, std::vector<char> u, std::vector<char> v) override
    {
        // mutable lets the captured buffers be passed on as non-const char pointers.
        video_.post([this, header = std::move(header), y = std::move(y), u = std::move(u), v = std::move(v)]() mutable {
            VideoMediaHandler handler;
            {
                std::lock_guard<std::mutex> guard(handlerLock_);
                handler = videoHandler_;
            }
            if (handler) {
                handler(header, y.data(), static_cast<int>(y.size()), u.data(), static_cast<int>(u.size()), v.data(),
                    static_cast<int>(v.size()));
            }
        });
    }

    void deliverAudio(std::string header, std::vector<char> bytes) override
    {
        audio_.post([this, header = std::move(header), bytes = std::move(bytes)]() mutable {
            AudioMediaHandler handler;
            {
                std::lock_guard<std::mutex> guard(handlerLock_);
                handler = audioHandler_;
            }
            if (handler) {
                handler(header, bytes.data(), static_cast<int>(bytes.size()));
            }
        });
    }

    bool waitDelivered(int timeoutMs) override
    {
        // Delivering on one channel may queue on another (an answer to a text, for instance): settle twice.
        for (int round = 0; round < 2; ++round) {
            // Each wait gets the full timeout, so a call can last up to six times timeoutMs: with
            // 100 ms, up to 600 ms.
            if (!text_.waitIdle(timeoutMs) || !video_.waitIdle(timeoutMs) || !audio_.waitIdle(timeoutMs)) {
                return false;
            }
        }
        return true;
    }

    void stop()
    {
        text_.stop();
        video_.stop();
        audio_.stop();
    }

private:
    std::mutex handlerLock_;
    MessageHandler messageHandler_;
    VideoMediaHandler videoHandler_;
    AudioMediaHandler audioHandler_;
    // Channels are declared after the handlers and their mutex, so they are destroyed first and
    // their threads are joined while the captured `this` is still whole.
    HubChannel text_;
    HubChannel video_;
    HubChannel audio_;
};

ZkLocalDevice::ZkLocalDevice() = default;

ZkLocalDevice::~ZkLocalDevice()
{
    shutdown();
}

void ZkLocalDevice::init()
{
    std::lock_guard<std::mutex> guard(lock_);
    // A second init() keeps the existing inbound side and backend.
    if (inbound_) {
        return;
    }
    inbound_ = std::make_unique<Inbound>();
    backend_ = HubBackendFactory::createFromEnvironment();
    // Only a raw pointer goes to the backend; shutdown() stops the backend before the inbound
    // side, which keeps the backend's rule that the inbound outlives its stop().
    backend_->start(inbound_.get());
}

void ZkLocalDevice::registerMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (inbound_) {
        inbound_->setMessageHandler(std::move(handler));
    }
}

void ZkLocalDevice::registerVideoMediaHandler(VideoMediaHandler handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (inbound_) {
        inbound_->setVideoHandler(std::move(handler));
    }
}

void ZkLocalDevice::registerAudioMediaHandler(AudioMediaHandler handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (inbound_) {
        inbound_->setAudioHandler(std::move(handler));
    }
}

void ZkLocalDevice::sendMessageToRereHub(std::string message)
{
    // The shared pointer keeps the backend alive through the call even if shutdown() runs
    // meanwhile, and lock_ is not held while the backend works.
    auto target = backend();
    if (target) {
        target->onText(message);
    }
}

void ZkLocalDevice::sendMediaDataToRereHub(std::string descriptor, char* data, int length)
{
    // A negative length, or no buffer with a positive length, is dropped; no buffer with length 0
    // sends an empty copy.
    if (length < 0 || (data == nullptr && length > 0)) {
        return;
    }
    auto target = backend();
    if (target) {
        // The measured span covers both the copy and the backend's intake; the atomic sum takes
        // additions from any sending thread.
        const int64_t startNs = threadCpuNs();
        std::vector<char> copy(data, data + length);
        target->onMedia(descriptor, std::move(copy));
        farSideMediaCpuNs_ += threadCpuNs() - startNs;
    }
}

void ZkLocalDevice::shutdown()
{
    std::shared_ptr<HubBackend> backend;
    std::unique_ptr<Inbound> inbound;
    {
        // Both are moved out under the lock, so later calls find no backend and no inbound side
        // and do nothing; the stops run without the lock held.
        std::lock_guard<std::mutex> guard(lock_);
        backend = std::move(backend_);
        inbound = std::move(inbound_);
    }
    // Stop producing first, then the threads that deliver.
    if (backend) {
        backend->stop();
    }
    if (inbound) {
        inbound->stop();
    }
}

std::shared_ptr<HubBackend> ZkLocalDevice::backend() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return backend_;
}
