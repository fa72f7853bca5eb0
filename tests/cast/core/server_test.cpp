/*
 * Checks the server's wiring through the bridge singleton: which message listeners it registers
 * and in what order, which of them accepts a room-share message, and the exact texts two
 * configuration calls send. Each test first calls TestHub::server() so the server is running
 * before the bridge's listener list is read. The sentBy helper clears the hub, runs a call, sends
 * a marker through the bridge and waits for it, so everything captured before the marker is what
 * the call sent.
 */
#include "cast/annotation/ZkAnnotationProcessor_PC.h"
#include "cast/connector/ZkConnectorProcessor_PC.h"
#include "cast/control/ZkControlProcessor.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/device/DeviceMessageProcessor_PC.h"
#include "cast/dlna/DLNAProcessor.h"
#include "cast/engage/ZkEngageProcessor.h"
#include "cast/file/FileProcessor.h"
#include "cast/imageplayer/ImageEditorProcessor.h"
#include "cast/localcast/ZkLocalRereProcessor.h"
#include "cast/mediapusher/MediaPusherProcessor_PC.h"
#include "cast/mediasink/MediaSinkProcessor_PC.h"
#include "cast/mediasource/MediaSourceProcessor_PC.h"
#include "cast/mirror/MirroControlProcessor.h"
#include "cast/remotecontrol/ZkRemoteControlProcessor.h"
#include "cast/search/ZkDeviceSearcherProcessor.h"
#include "cast/ssid/SSIDProcessor.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <typeindex>
#include <vector>

namespace {

// Type test for one registry slot: true only when the listener's dynamic type is T or derives from
// T, so a slot holding a subclass of T also passes.
template <typename T> bool is(const std::shared_ptr<ZkTMessageListener>& listener)
{
    return dynamic_cast<T*>(listener.get()) != nullptr;
}

TEST(Server, RegistersTheSeventeenProcessorsInOfferOrder)
{
    TestHub::server();
    // The order of this list is the order in which processors were registered, and the test checks
    // it position by position.
    const auto listeners = DiZazaDuviriCore::getInstance()->messageListeners();
    ASSERT_EQ(listeners.size(), 17u);
    using Check = bool (*)(const std::shared_ptr<ZkTMessageListener>&);
    // Each entry pairs a label, used only in the failure message, with the type check for that
    // position; both mdns entries check the same searcher type, so two instances of it must sit at
    // positions 2 and 3.
    const std::vector<std::pair<const char*, Check>> expected = {
        { "device", is<DeviceMessageProcessor_PC> },
        { "mediasink", is<MediaSinkProcessor_PC> },
        { "mdns (client)", is<ZkDeviceSearcherProcessor> },
        { "mdns (group)", is<ZkDeviceSearcherProcessor> },
        { "zktclient", is<ZkConnectorProcessor_PC> },
        { "mediasource", is<MediaSourceProcessor_PC> },
        { "mediapusher", is<MediaPusherProcessor_PC> },
        { "mirrorControl", is<ZkAnnotationProcessor_PC> },
        { "DLNA", is<DLNAProcessor> },
        { "file", is<FileProcessor> },
        { "control_permissions", is<ZkControlProcessor> },
        { "mirro", is<MirroControlProcessor> },
        { "touch_host", is<ZkRemoteControlProcessor> },
        { "localcast", is<ZkLocalRereProcessor> },
        { "ssid_gen", is<SSIDProcessor> },
        { "imageplayer", is<ImageEditorProcessor> },
        { "remoteshare", is<ZkEngageProcessor> },
    };
    // Relies on the ASSERT above: with 17 listeners and 17 expected entries, listeners[i] is in
    // range for every i.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(expected[i].second(listeners[i])) << "position " << i << " should be " << expected[i].first;
    }
}

TEST(Server, RoomShareMessageIsRefusedByEveryEarlierProcessor)
{
    TestHub::server();
    const auto listeners = DiZazaDuviriCore::getInstance()->messageListeners();
    ASSERT_EQ(listeners.size(), 17u);
    // The parsed data and the raw text carry the same payload, because onZkTMessage receives both
    // forms.
    rapidjson::Document data;
    data.Parse(R"({"roomId":"1"})");
    const std::string raw = R"({"address":"remoteshare","action":"onShareRoom","data":{"roomId":"1"}})";
    // The bound i + 1 < size stops before the last listener, so positions 0 to 15 must each refuse
    // the message and only position 16 may take it.
    for (size_t i = 0; i + 1 < listeners.size(); ++i) {
        EXPECT_FALSE(listeners[i]->onZkTMessage("remoteshare", "onShareRoom", data, raw)) << "position " << i;
    }
    EXPECT_TRUE(listeners.back()->onZkTMessage("remoteshare", "onShareRoom", data, raw));
}

// Each configuration call sends exactly its messages: a marker sent afterwards must follow them directly.
std::vector<std::string> sentBy(const std::function<void()>& call)
{
    auto hub = TestHub::server();
    // Drops texts captured by earlier tests, so that only this call's output and the marker
    // remain.
    hub->clear();
    call();
    const std::string marker = R"({"address":"marker","action":"end","data":{}})";
    DiZazaDuviriCore::getInstance()->sendMessage(marker);
    // Waiting on the marker rather than on a count works because the hub records texts in send
    // order: once the marker is seen, every text the call sent is already recorded.
    hub->waitForText([&](const std::string& t) { return t == marker; }, TestHub::kWaitMs);
    auto texts = hub->texts();
    // After a successful wait the marker is the last text, so popping it leaves only the call's
    // own texts.
    texts.pop_back();
    return texts;
}

TEST(Server, SetPortConfiguresOnlyTheWebSocketService)
{
    // A single setPort call must produce exactly one text, addressed to zktserver.
    const auto sent = sentBy([] { DiZazaDuviri::getInstance()->setPort(9000); });
    EXPECT_EQ(sent, std::vector<std::string> { R"({"address":"zktserver","action":"config","data":{"port":9000}})" });
}

TEST(Server, SetNameConfiguresAirplayThenMiracastEachTime)
{
    const auto sent = sentBy([] {
        // The embedded quotes check that the name is JSON-escaped, and the empty name checks that
        // an empty value is still sent rather than skipped; each call yields an airplay text
        // followed by a mirracast one.
        DiZazaDuviri::getInstance()->setName("Desk \"A\"");
        DiZazaDuviri::getInstance()->setName("");
    });
    EXPECT_EQ(sent,
        (std::vector<std::string> {
            R"({"address":"airplay","action":"config","data":{"name":"Desk \"A\""}})",
            R"({"address":"mirracast","action":"config","data":{"name":"Desk \"A\""}})",
            R"({"address":"airplay","action":"config","data":{"name":""}})",
            R"({"address":"mirracast","action":"config","data":{"name":""}})",
        }));
}

} // namespace
