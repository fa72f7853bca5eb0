// The session features end to end on the simulated hub: discovery, connecting, the receiver's description,
// mirror and control requests, session codes, and the roads that fail.
#include "EndToEndTest.h"

namespace {
// Runs each session test against three simulated receivers, reached through the fixture's sim,
// trail and connector members.
class SessionEndToEnd : public EndToEndTest
{
protected:
    // Room A comes from roomA(). Room B on 9101 needs the session code 4711 before it connects.
    // Room C on 9000 is left out of discovery and is reached only through the code ROOMC.
    std::vector<SimReceiverProfile> receivers() override
    {
        SimReceiverProfile box;
        box.kind = "box";
        box.port = 9101;
        box.name = "Room B";
        box.sessionCode = "4711";
        // Decoded codes connect on the program's own port number, where a third receiver stands.
        SimReceiverProfile coded;
        coded.port = 9000;
        coded.name = "Room C";
        coded.decodeCode = "ROOMC";
        // Kept out of the search, so startSearch reports only Room A and Room B, as the first test
        // expects.
        coded.discoverable = false;
        return { roomA(), box, coded };
    }

    // Builds the trail line a search event is expected to leave. For example, searched("add",
    // "Room A", 9100) gives "searched add Room A ", then the hub address, then ":9100
    // _zkclient._tcp SIMSN9100".
    std::string searched(const std::string& action, const std::string& name, int port) const
    {
        return "searched " + action + " " + name + " " + sim->address() + ":" + std::to_string(port)
            + " _zkclient._tcp SIMSN" + std::to_string(port);
    }
};

TEST_F(SessionEndToEnd, SearchConnectDescribeMirrorControlDisconnect)
{
    auto* server = DiZazaDuviri::getInstance();
    server->getZkClientSearcher()->startSearch();
    // Two adds arrive, Room A before Room B; the undiscoverable Room C never shows.
    EXPECT_EQ(trail->next(2, kWaitMs), (Events { searched("add", "Room A", 9100), searched("add", "Room B", 9101) }));

    connectRoomA();
    // The receiver records the sender name carried by the connection.
    EXPECT_EQ(sim->receiver(9100).senderName, SimTestHub::kOwnName);

    // Simulated receivers are addressed as "sim-" followed by their port.
    server->getMirroControlManager()->requestMirro("sim-9100", SimTestHub::kOwnName);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "mirror answer yes" });

    server->getZkControlManager()->requestPermission(connector->getId(), SimTestHub::kOwnName, "sim-9100");
    // A granted control request leaves two events in this order: the receiver's answer, then the
    // moderator grant.
    EXPECT_EQ(trail->next(2, kWaitMs), (Events { "control answer OK 1", "moderator granted" }));

    connector->disconnect();
    // Disconnecting reports the connection id first, then removes the device it had added.
    EXPECT_EQ(
        trail->next(2, kWaitMs), (Events { "disconnected " + connector->getId(), "device removed sim-9100 Room A" }));
    expectQuiet();
    EXPECT_FALSE(sim->receiver(9100).connected);
    // The receiver heard each request once, addressed to it.
    for (const char* module : { "mirro", "control_permissions", "device" }) {
        // The description is asked for with getdescription on the device module; the other two
        // modules receive a plain request.
        const std::string action = std::string(module) == "device" ? "getdescription" : "request";
        EXPECT_EQ(sim->receivedCount(module, action), 1u) << module;
    }
}

TEST_F(SessionEndToEnd, NobodyAtThatAddress)
{
    // No simulated receiver listens on 9199, so the attempt fails and no device id is recorded.
    connect(9199);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "connect failed " + connector->getId() });
    EXPECT_TRUE(connector->getDeviceId().empty());
    // A host outside the hub fails the same way.
    connector->connect("ws://10.255.255.1:9100/?name=Laptop&type=3&platformType=Win", 9100);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "connect failed " + connector->getId() });
    expectQuiet();
}

TEST_F(SessionEndToEnd, RefusedMirror)
{
    // The receiver refuses mirror requests, which the application hears as a "no".
    sim->setAnswer(9100, "mirro.request", "refuse");
    connectRoomA();
    DiZazaDuviri::getInstance()->getMirroControlManager()->requestMirro("sim-9100", SimTestHub::kOwnName);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "mirror answer no" });
    expectQuiet();
}

TEST_F(SessionEndToEnd, SilentReceiverLeavesTheRequestUnansweredUntilWithdrawn)
{
    // Both kinds of request go unanswered, so no event follows them; the count below shows the
    // mirror request still arrived.
    sim->setAnswer(9100, "mirro.request", "silent");
    sim->setAnswer(9100, "control_permissions.request", "silent");
    connectRoomA();
    auto* server = DiZazaDuviri::getInstance();
    server->getMirroControlManager()->requestMirro("sim-9100", SimTestHub::kOwnName);
    server->getZkControlManager()->requestPermission(connector->getId(), SimTestHub::kOwnName, "sim-9100");
    expectQuiet();
    EXPECT_EQ(sim->receivedCount("mirro", "request"), 1u);

    // The mirror manager's cancel takes the device id where the control manager's cancel takes the
    // connection id.
    server->getMirroControlManager()->cancelRequestModeratorPermission("sim-9100", SimTestHub::kOwnName, "sim-9100");
    server->getZkControlManager()->cancelRequestModeratorPermission(
        connector->getId(), SimTestHub::kOwnName, "sim-9100");
    // Waits until the hub has taken in both cancels before the records are read.
    ASSERT_TRUE(sim->settle(kWaitMs));
    const auto received = sim->received();
    // Each wrapped request is recorded twice: the wrapper, then what it carried.
    ASSERT_GE(received.size(), 4u);
    // Counting back from the end, size - 3 steps over the control cancel's two records and lands
    // on what the mirror wrapper carried, which is flagged as wrapped.
    const auto& mirror = received[received.size() - 3];
    EXPECT_EQ(mirror.address, "mirro");
    EXPECT_EQ(mirror.action, "cancelRequest");
    EXPECT_EQ(mirror.data, R"({"name":"Laptop","deviceId":"sim-9100","type":"screen"})");
    EXPECT_TRUE(mirror.wrapped);
    // The last record is what the control cancel's wrapper carried; its data starts with the
    // connection id.
    const auto& control = received.back();
    EXPECT_EQ(control.address, "control_permissions");
    EXPECT_EQ(control.action, "cancelRequest");
    EXPECT_EQ(control.data, R"({"connId":")" + connector->getId() + R"(","name":"Laptop","deviceId":"sim-9100"})");
    expectQuiet();
}

TEST_F(SessionEndToEnd, WrongThenRightSessionCode)
{
    // Room B asks for its code right after the device is added, before any connection event.
    connect(9101);
    EXPECT_EQ(
        trail->next(2, kWaitMs), (Events { "device added sim-9101 2 Room B linux", "code asked Room B sim-9101" }));
    auto devices = DiZazaDuviri::getInstance()->getDeviceManager();
    // A wrong code is answered with a fresh code request, not a failure.
    devices->checkSSID("0000", "sim-9101");
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "code asked Room B sim-9101" });
    devices->checkSSID("4711", "sim-9101");
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "connected sim-9101 " + connector->getId() });
    EXPECT_TRUE(sim->receiver(9101).connected);
    expectQuiet();
}

TEST_F(SessionEndToEnd, ReceiverVanishingMidSession)
{
    auto* server = DiZazaDuviri::getInstance();
    server->getZkClientSearcher()->startSearch();
    // Drains the two discovery events so the later next calls see only this session's events.
    trail->next(2, kWaitMs);
    connectRoomA();
    server->getMirroControlManager()->requestMirro("sim-9100", SimTestHub::kOwnName);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "mirror answer yes" });

    // The receiver leaving produces three events in order: the disconnect, the device removal and
    // the search removal.
    ASSERT_TRUE(sim->leave(9100));
    EXPECT_EQ(trail->next(3, kWaitMs),
        (Events { "disconnected " + connector->getId(), "device removed sim-9100 Room A",
            searched("remove", "Room A", 9100) }));
    // The device manager then answers that id with an empty device.
    EXPECT_EQ(server->getDeviceManager()->getDeviceById("sim-9100").deviceId, "");
    // Reconnecting to the departed port fails.
    connect(9100);
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "connect failed " + connector->getId() });
    expectQuiet();
}

TEST_F(SessionEndToEnd, ReceiversOwnRequestsReachTheApplication)
{
    connectRoomA();
    const std::string connId = connector->getId();
    // Five requests started by the receiver arrive in the order sent. A control status of 3 is
    // heard as a moderator grant, and 1 as the grant being cleared.
    ASSERT_TRUE(sim->requestMirror(9100));
    ASSERT_TRUE(sim->initiate(9100, "mirro.onInviteRequest", R"({"from":"teacher"})"));
    ASSERT_TRUE(sim->initiate(9100, "mirro.onCancelRequest"));
    ASSERT_TRUE(sim->changeControlStatus(9100, 3));
    ASSERT_TRUE(sim->changeControlStatus(9100, 1));
    EXPECT_EQ(trail->next(5, kWaitMs),
        (Events { "mirror asked Room A sim-9100 " + connId, "mirror invited Room A sim-9100 " + connId + " teacher",
            "mirror withdrawn Room A sim-9100", "moderator granted", "moderator cleared" }));
    expectQuiet();
}
TEST_F(SessionEndToEnd, DecodedCodeLeadsToTheReceiver)
{
    auto ssid = DiZazaDuviri::getInstance()->getSSIDManager();
    // An unknown code produces no event.
    ssid->SSIDDecode("NOPE", sim->address());
    expectQuiet();
    ssid->SSIDDecode("ROOMC", sim->address());
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "decoded " + sim->address() });
    // Connecting on 9000 with connectType ClientSSID reaches Room C, which no search had reported.
    connector->connect(
        "ws://" + sim->address() + ":9000/?name=Laptop&type=3&platformType=Win&connectType=ClientSSID", 9000);
    EXPECT_EQ(trail->next(2, kWaitMs),
        (Events { "device added sim-9000 1 Room C android", "connected sim-9000 " + connector->getId() }));
    expectQuiet();
}

TEST_F(SessionEndToEnd, ViewRequestAnsweredEitherWay)
{
    connectRoomA();
    auto localCast = DiZazaDuviri::getInstance()->getZkLocalRereManager();
    // The localcast answer is switched between the two calls, refuse first and then accept.
    sim->setAnswer(9100, "localcast.request", "refuse");
    localCast->requestLocalRere("sim-9100");
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "cannot view" });
    sim->setAnswer(9100, "localcast.request", "accept");
    localCast->requestLocalRere("sim-9100");
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "can view" });
    EXPECT_TRUE(sim->receiver(9100).streaming) << "an accepted view starts the receiver's stream";
    expectQuiet();
}
} // namespace
