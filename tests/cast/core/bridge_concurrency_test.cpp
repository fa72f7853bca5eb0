/*
 * Stresses one bridge backed by the recording hub: text, video and audio items are injected on
 * three threads while two threads churn a short-lived listener and two more send texts. A single
 * counter registered on all three channels answers every text from inside its dispatch, and the
 * test expects each injected item delivered once per channel and every send, answers included, to
 * reach the hub.
 */
#include "cast/core/DiZazaDuviriCore.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/record/RecordingHub.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Counts every offer and answers each text from inside the dispatch, as processors do.
class AnsweringCounter : public ZkTMessageListener, public ZkTVideoMessageListener, public ZkTAudioMessageListener
{
public:
    explicit AnsweringCounter(DiZazaDuviriCore& bridge)
        : bridge_(bridge)
    {
    }
    // Sending from within the dispatch makes each delivered text add one outbound text, which the
    // final count expects; returning false leaves the text for any later listener.
    bool onZkTMessage(const std::string&, const std::string&, const rapidjson::Value&, const std::string&) override
    {
        ++texts;
        bridge_.sendMessage(R"({"address":"answer","action":"a","data":{}})");
        return false;
    }
    bool onZkTVideoMessage(
        const std::string&, const std::string&, const rapidjson::Value&, char*, char*, char*) override
    {
        ++frames;
        return false;
    }
    bool onZkTAudioMessage(
        const std::string&, const std::string&, const rapidjson::Value&, std::vector<unsigned char>, int) override
    {
        ++buffers;
        return false;
    }
    // Atomic because the three channels call in from their own threads.
    std::atomic<int> texts { 0 };
    std::atomic<int> frames { 0 };
    std::atomic<int> buffers { 0 };

private:
    DiZazaDuviriCore& bridge_;
};

// Registered and removed in a tight loop to change the bridge's listener list while dispatch runs.
class Refuser : public ZkTMessageListener
{
public:
    bool onZkTMessage(const std::string&, const std::string&, const rapidjson::Value&, const std::string&) override
    {
        return false;
    }
};

TEST(BridgeConcurrency, AllChannelsAtOnceWhileListenersComeAndGoAndOthersSend)
{
    constexpr int kItems = 1500;
    constexpr int kSendsPerThread = 1500;
    constexpr int kWaitMs = 60000;

    DiZazaDuviriCore bridge;
    // Selects the recording backend through the environment before init, so
    // RecordingHub::current() returns the hub init created.
    ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
    bridge.init();
    auto hub = RecordingHub::current();
    auto counter = std::make_shared<AnsweringCounter>(bridge);
    bridge.registeMessageListener("m", counter);
    bridge.registVideoMessageListener("m", counter);
    bridge.registAudioMessageListener("m", counter);

    const std::string header = R"({"address":"m","action":"stream","data":{"width":2,"height":2}})";
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kItems; ++i) {
            hub->injectText(R"({"address":"m","action":"a","data":{"i":)" + std::to_string(i) + "}}");
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kItems; ++i) {
            hub->injectVideo(header, std::vector<char>(4, 'y'), { 'u' }, { 'v' });
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kItems; ++i) {
            hub->injectAudio(header, std::vector<char>(64, 1));
        }
    });
    // Two rounds add one churn thread and one sender thread each, seven threads in all.
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto refuser = std::make_shared<Refuser>();
                bridge.registeMessageListener("r", refuser);
                bridge.unRegisterMessageListener(refuser);
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < kSendsPerThread; ++i) {
                bridge.sendMessage(R"({"address":"out","action":"a","data":{}})");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    // Waits up to kWaitMs milliseconds for the injected items to finish dispatching before the
    // counts are read.
    ASSERT_TRUE(hub->waitDelivered(kWaitMs));
    EXPECT_EQ(counter->texts.load(), kItems);
    EXPECT_EQ(counter->frames.load(), kItems);
    EXPECT_EQ(counter->buffers.load(), kItems);
    // Every send from the two senders and every answer sent from inside a dispatch arrived.
    EXPECT_TRUE(hub->waitForTextCount(size_t(2 * kSendsPerThread + kItems), kWaitMs));
    // With these constants the expected count is 2 * 1500 + 1500 = 4500.
    EXPECT_EQ(hub->texts().size(), size_t(2 * kSendsPerThread + kItems));
    bridge.shutdown();
}

} // namespace
