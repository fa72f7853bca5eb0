// Received streams under load: frames pumped on the hub's video and sound threads while sinks are created
// and removed on its text thread and the main thread attaches and detaches consumers.
#include "FrameConsumer.h"
#include "SinkWatcher.h"
#include "StreamInjector.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

constexpr int kSinks = 4;
constexpr int kFramesPerPump = 3000;
// Producers pause for the hub to catch up this often, so queues stay short.
constexpr int kBatch = 50;
constexpr auto kTimeLimit = std::chrono::seconds(60);

// Frames handed to the hub so far; the main thread changes consumers about once per frame.
std::atomic<int> framesSent { 0 };

std::string stressId(int index)
{
    return "stress" + std::to_string(index);
}

void pumpVideo()
{
    std::mt19937 random(1);
    for (int i = 0; i < kFramesPerPump; ++i) {
        const int width = 1 + int(random() % 17);
        const int height = 1 + int(random() % 9);
        StreamInjector::video(StreamInjector::videoHeader(stressId(int(random() % kSinks)), width, height),
            StreamInjector::planes(width, height, i));
        ++framesSent;
        if (i % kBatch == 0) {
            StreamInjector::settle();
        }
    }
}

void pumpSound()
{
    std::mt19937 random(2);
    for (int i = 0; i < kFramesPerPump; ++i) {
        StreamInjector::audio(StreamInjector::audioHeader(stressId(int(random() % kSinks)), 2, 48000),
            StreamInjector::pcm(random() % 64, i));
        ++framesSent;
        if (i % kBatch == 0) {
            StreamInjector::settle();
        }
    }
}

void churnSinks(const std::atomic<bool>& stop)
{
    std::mt19937 random(3);
    auto hub = RecordingHub::current();
    for (int i = 0; !stop; ++i) {
        const std::string id = stressId(int(random() % kSinks));
        const std::string action = random() % 2 ? "create" : "remove";
        hub->injectText(R"({"address":"mediasink","action":")" + action + R"(","data":{"sinkId":")" + id
            + R"(","deviceId":"tv1"}})");
        if (i % kBatch == 0) {
            hub->waitDelivered(TestHub::kWaitMs);
        }
    }
}

struct Attachment
{
    std::shared_ptr<MediaSink_PC> sink;
    std::shared_ptr<FrameConsumer> consumer;
};

void detach(const Attachment& attachment)
{
    attachment.sink->removeVideoStreamListener(attachment.consumer);
    attachment.sink->removeAudioStreamListener(attachment.consumer);
    attachment.consumer->detached = true;
}

TEST(MediaSinkStress, ConsumersComeAndGoWhileFramesFlowAndSinksChange)
{
    auto watcher = SinkWatcher::instance();
    for (int i = 0; i < kSinks; ++i) {
        TestHub::deliver(
            R"({"address":"mediasink","action":"create","data":{"sinkId":")" + stressId(i) + R"(","deviceId":"tv1"}})");
    }

    std::atomic<bool> stopChurn { false };
    auto video = std::async(std::launch::async, pumpVideo);
    auto sound = std::async(std::launch::async, pumpSound);
    auto churn = std::async(std::launch::async, churnSinks, std::cref(stopChurn));
    // Declared after the futures, so a failed assertion stops the churn before waiting for it.
    struct StopOnExit
    {
        std::atomic<bool>& flag;
        ~StopOnExit() { flag = true; }
    } stopOnExit { stopChurn };

    std::mt19937 random(4);
    int paced = framesSent;
    std::deque<Attachment> attached;
    // Detached consumers stay alive until the end, so a late call would still be counted.
    std::vector<std::shared_ptr<FrameConsumer>> everyone;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (video.wait_for(std::chrono::seconds(0)) != std::future_status::ready
        || sound.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "frames stopped flowing: deadlock";
        if (framesSent == paced) {
            std::this_thread::yield();
            continue;
        }
        paced = framesSent;
        if (auto sink = watcher->sink(stressId(int(random() % kSinks)))) {
            Attachment attachment { sink, std::make_shared<FrameConsumer>(false) };
            sink->addVideoStreamListener(attachment.consumer);
            sink->addAudioStreamListener(attachment.consumer);
            attached.push_back(attachment);
            everyone.push_back(attachment.consumer);
        }
        while (attached.size() > 6) {
            detach(attached.front());
            attached.pop_front();
        }
    }
    stopChurn = true;
    ASSERT_EQ(churn.wait_until(deadline), std::future_status::ready) << "sink changes stopped: deadlock";
    for (const auto& attachment : attached) {
        detach(attachment);
    }
    ASSERT_TRUE(StreamInjector::settle());

    int calls = 0;
    int late = 0;
    for (const auto& consumer : everyone) {
        calls += consumer->calls;
        late += consumer->callsAfterDetach;
    }
    EXPECT_EQ(late, 0) << "a consumer was called after its detach had returned";
    EXPECT_GT(calls, 0);
}

} // namespace
