/*
 * Exercises connector clients made by a connector manager: inbound zktclient envelopes are routed
 * by connector id to that connector's listeners, and create, connect and disconnect requests go
 * out as zktclient texts carrying the id. One page connector with a recording listener is shared
 * by the inbound tests, which rewrite the "@id" placeholder into its real id before delivering.
 * Other tests build managers and clients of their own to check id generation, listener bookkeeping
 * and what release does to the manager's table of connectors.
 */
#include "cast/connector/ZkConnectorManager.h"
#include "cast/connector/ZkConnectorProcessor_PC.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Logs each event as tag, event name, then "id|deviceId"; the tag tells apart two listeners
// writing to one log, and an unset device id leaves nothing after the bar.
class RecordingConnectorListener : public IZkConnectorListener
{
public:
    RecordingConnectorListener(CallLog& log, std::string tag = {})
        : log_(log)
        , tag_(std::move(tag))
    {
    }
    void onConnected(std::shared_ptr<ZkConnectorClient> client) override { record("connected", *client); }
    void onDisconnect(std::shared_ptr<ZkConnectorClient> client) override { record("disconnect", *client); }
    void onConnectedFailed(std::shared_ptr<ZkConnectorClient> client) override { record("failed", *client); }
    void release() override { }

private:
    void record(const std::string& event, const ZkConnectorClient& client)
    {
        log_.add(tag_ + event + " " + client.getId() + "|" + client.getDeviceId());
    }

    CallLog& log_;
    std::string tag_;
};

// TestHub::server() is called before the singleton is asked for its connector manager, as in the
// other module tests.
std::shared_ptr<ZkConnectorManager> connectors()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getZkConnectorManager();
}

// Like the connect page: one connector on the server's manager, made once, with one listener.
struct PageConnector
{
    CallLog log;
    std::shared_ptr<ZkConnectorClient> client;
};

// Creates the page connector and attaches its listener only on the first call; later calls return
// the same static, so its device id and log carry over between tests and each test must reset or
// drain them.
PageConnector& page()
{
    static PageConnector page;
    static std::once_flag once;
    std::call_once(once, [] {
        page.client = connectors()->creatConnector();
        page.client->addConnectorListener(std::make_shared<RecordingConnectorListener>(page.log));
    });
    return page;
}

// Replaces every occurrence of from; the search resumes after the inserted text, so a replacement
// containing from is not scanned again, e.g. replaceAll("@id|@id", "@id", "17") gives "17|17".
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

const Envelope zktclient("zktclient");

// "@id" in a case stands for the page connector's id, known only once it exists.
class ConnectorInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(ConnectorInbound, ReachesTheListenersAsGiven)
{
    auto& connector = page();
    // Reset to r1 every time, because the createSuccess test leaves a different device id on the
    // shared connector.
    connector.client->setDeviceId("r1");
    InboundCase inbound = GetParam();
    // The id is known only at run time, so both the delivered text and each expected line are
    // rewritten before the check.
    inbound.text = replaceAll(inbound.text, "@id", connector.client->getId());
    for (auto& call : inbound.calls) {
        call = replaceAll(call, "@id", connector.client->getId());
    }
    inbound.check(connector.log);
}

// Only events carrying the page connector's id as a string reach its listener; an unknown, missing
// or numeric id, a createSuccess lacking deviceId, an action differing only in case and an unknown
// action all log nothing.
INSTANTIATE_TEST_SUITE_P(Zktclient, ConnectorInbound,
    testing::Values(InboundCase { "Connected", zktclient("onConnected", R"({"id":"@id"})"), { "connected @id|r1" } },
        InboundCase { "Disconnect", zktclient("onDisconnect", R"({"id":"@id"})"), { "disconnect @id|r1" } },
        InboundCase { "ConnectedFailed", zktclient("onConnectedFailed", R"({"id":"@id"})"), { "failed @id|r1" } },
        InboundCase { "ConnectedForUnknownId", zktclient("onConnected", R"({"id":"1"})"), {} },
        InboundCase { "ConnectedWithoutId", zktclient("onConnected", R"({})"), {} },
        InboundCase { "ConnectedWithNumericId", zktclient("onConnected", R"({"id":1})"), {} },
        InboundCase { "CreateSuccessWithoutDeviceId", zktclient("createSuccess", R"({"id":"@id"})"), {} },
        InboundCase { "ActionComparedExactly", zktclient("onconnected", R"({"id":"@id"})"), {} },
        InboundCase { "UnknownAction", zktclient("onReconnect", R"({"id":"@id"})"), {} }),
    InboundCase::testName);

TEST(Connector, CreateSuccessRecordsTheReceiverForLaterEvents)
{
    auto& connector = page();
    const std::string id = connector.client->getId();
    // Starts from an empty device id so the numeric deviceId delivered next can be seen to leave
    // it unchanged.
    connector.client->setDeviceId("");
    TestHub::deliver(zktclient("createSuccess", R"({"id":")" + id + R"(","deviceId":7})"));
    EXPECT_EQ(connector.client->getDeviceId(), "");
    TestHub::deliver(zktclient("createSuccess", R"({"id":")" + id + R"(","deviceId":"dev-9"})"));
    EXPECT_EQ(connector.client->getDeviceId(), "dev-9");
    // Drops anything logged so far, so only the onConnected line is compared; it carries dev-9,
    // recorded by createSuccess.
    connector.log.take();
    TestHub::deliver(zktclient("onConnected", R"({"id":")" + id + R"("})"));
    EXPECT_EQ(connector.log.take(), std::vector<std::string> { "connected " + id + "|dev-9" });
}

TEST(Connector, IdsAreDecimalMillisecondsAndStrictlyIncreasing)
{
    auto manager = connectors();
    // Taken before any connector exists; starting previous at beforeMs - 1 makes the first id
    // prove it is no earlier than this moment.
    const int64_t beforeMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    constexpr int kConnectors = 50;
    std::vector<std::shared_ptr<ZkConnectorClient>> made;
    // Fifty creations in a tight loop can fall in the same millisecond, so strict increase shows
    // ids stay unique within one.
    for (int i = 0; i < kConnectors; ++i) {
        made.push_back(manager->creatConnector());
    }
    int64_t previous = beforeMs - 1;
    for (const auto& client : made) {
        const std::string id = client->getId();
        // An id must be all decimal digits with no leading zero, so stoll reads it as a plain
        // decimal number.
        ASSERT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
        ASSERT_NE(id[0], '0');
        const int64_t value = std::stoll(id);
        EXPECT_GT(value, previous);
        previous = value;
        // The manager's lookup returns the raw pointer of the very same client.
        EXPECT_EQ(manager->getConnectorById(id), client.get());
    }

    // Connectors made in the same millisecond each receive only their own events.
    CallLog log;
    made[0]->addConnectorListener(std::make_shared<RecordingConnectorListener>(log, "first "));
    made[1]->addConnectorListener(std::make_shared<RecordingConnectorListener>(log, "second "));
    // The failure names only made[1], so only the listener tagged second logs, with nothing after
    // the bar because no device id was set.
    TestHub::deliver(zktclient("onConnectedFailed", R"({"id":")" + made[1]->getId() + R"("})"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "second failed " + made[1]->getId() + "|" });
}

TEST(Connector, RequestsCarryTheConnectorIdUnwrapped)
{
    auto manager = connectors();
    std::shared_ptr<ZkConnectorClient> client;
    // SentTexts::during collects the texts sent while the lambda runs; creation alone sends one
    // create request carrying the new id.
    const auto created = SentTexts::during([&] { client = manager->creatConnector(); });
    const std::string id = client->getId();
    EXPECT_EQ(created,
        std::vector<std::string> { R"({"address":"zktclient","action":"create","data":{"id":")" + id + R"("}})" });

    // The url goes into the JSON unchanged and the port is sent as a number.
    const std::string url = "ws://192.168.1.20:9000/?name=Desk&type=3&platformType=Win";
    EXPECT_EQ(SentTexts::during([&] { client->connect(url, 9000); }),
        std::vector<std::string> { R"({"address":"zktclient","action":"connect","data":{"id":")" + id + R"(","url":")"
            + url + R"(","port":9000}})" });
    EXPECT_EQ(SentTexts::during([&] { client->disconnect(); }),
        std::vector<std::string> { R"({"address":"zktclient","action":"disconnect","data":{"id":")" + id + R"("}})" });
}

TEST(Connector, WithoutManagerNothingIsSent)
{
    TestHub::server();
    // Built directly from an id rather than by a manager, so connect and disconnect have nothing
    // to send through and produce no text.
    auto client = std::make_shared<ZkConnectorClient>("12");
    EXPECT_TRUE(SentTexts::during([&] {
        client->connect("ws://192.168.1.20:9000/", 9000);
        client->disconnect();
    }).empty());
}

TEST(Connector, ListenerAddedTwiceIsCalledTwiceAndRemovedEntirely)
{
    CallLog log;
    auto client = std::make_shared<ZkConnectorClient>("77");
    auto listener = std::make_shared<RecordingConnectorListener>(log);
    client->addConnectorListener(listener);
    // Adding the same listener twice keeps two entries, so one event logs twice; a single remove
    // then drops both.
    client->addConnectorListener(listener);
    client->onDisconnect();
    EXPECT_EQ(log.take(), (std::vector<std::string> { "disconnect 77|", "disconnect 77|" }));
    client->removeConnectorListener(listener);
    client->onDisconnect();
    EXPECT_TRUE(log.take().empty());
}

// Dropping connectors, whether the application lets go or the manager clears its table, never re-enters it.
TEST(Connector, ReleasesLetConnectorsGoWithoutCascading)
{
    // A private manager, not the server's, so clearing its table cannot disturb the page
    // connector.
    auto manager = std::make_shared<ZkConnectorManager>();
    auto kept = manager->creatConnector();
    auto dropped = manager->creatConnector();
    const std::string droppedId = dropped->getId();
    // The application releasing and dropping its connector does not take it out of the manager's
    // table; lookup still finds it.
    dropped->release();
    dropped.reset();
    EXPECT_NE(manager->getConnectorById(droppedId), nullptr);
    EXPECT_EQ(manager->getConnectorById(kept->getId()), kept.get());

    // Manager release clears the whole table, both entries.
    manager->release();
    EXPECT_EQ(manager->getConnectorById(droppedId), nullptr);
    EXPECT_EQ(manager->getConnectorById(kept->getId()), nullptr);
    // The connector the application still holds keeps working against a manager with nothing to send through.
    EXPECT_FALSE(kept->getId().empty());
    // Connect on a connector whose manager has been released must return quietly.
    kept->connect("ws://192.168.1.20:9000/", 9000);
    kept->release();
}

TEST(Connector, ProcessorReleaseEmptiesTheManager)
{
    TestHub::server();
    // The bridge singleton's listener list is read after init to find the processor the manager
    // just registered, its last entry.
    auto* bridge = DiZazaDuviriCore::getInstance();
    auto manager = std::make_shared<ZkConnectorManager>();
    manager->init();
    auto processor = std::dynamic_pointer_cast<ZkConnectorProcessor_PC>(bridge->messageListeners().back());
    ASSERT_TRUE(processor);
    auto client = manager->creatConnector();
    // Released by the application first, so the processor release below must empty a table whose
    // connector is already released.
    client->release();

    // Releasing the processor clears the manager's table and leaves manager connect sending
    // nothing.
    processor->release();
    EXPECT_EQ(manager->getConnectorById(client->getId()), nullptr);
    EXPECT_TRUE(SentTexts::during([&] { manager->connect(client, "ws://x/", 1); }).empty());
    // Takes the processor back off the shared bridge so later tests do not meet it.
    bridge->unRegisterMessageListener(processor);
}

} // namespace
