#pragma once

// The fixture of the end-to-end tests: the casting layer initialised on the simulated hub (once per process),
// the application's session listeners registered, one connector as the connect page keeps it, and a trail of
// everything the listeners heard.
#include "SessionRecorder.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/control/ZkControlManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/device/DeviceManager.h"
#include "cast/engage/ZkEngageManager.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "cast/mirror/MirroControlManager.h"
#include "cast/search/ZkClientSearcher.h"
#include "cast/ssid/SSIDManager.h"
#include "support/SimTestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class EndToEndTest : public ::testing::Test
{
protected:
    using Events = std::vector<std::string>;
    static constexpr int kWaitMs = SimTestHub::kWaitMs;

    // The receivers of this test; Room A, a board on port 9100, is always among them.
    virtual std::vector<SimReceiverProfile> receivers() = 0;

    void SetUp() override
    {
        sim = SimTestHub::server(receivers());
        auto* server = DiZazaDuviri::getInstance();
        server->getZkClientSearcher()->addSearchListener(recorder);
        server->getDeviceManager()->addDeviceListener(recorder);
        server->getMirroControlManager()->addRequestListener(recorder);
        server->getMirroControlManager()->addResponseListener(recorder);
        server->getZkControlManager()->addControlListener(recorder);
        server->getSSIDManager()->addSSIDOnDecodeListener(recorder);
        server->getZkLocalRereManager()->addLocalRereListener(recorder);
        server->getZkEngageManager()->addEngageListener(recorder);
        connector = server->getZkConnectorManager()->creatConnector();
        connector->addConnectorListener(recorder);
        ASSERT_TRUE(sim->settle(kWaitMs));
    }

    static SimReceiverProfile roomA()
    {
        SimReceiverProfile board;
        board.port = 9100;
        board.name = "Room A";
        return board;
    }

    void connect(int port) { connector->connect(SimTestHub::url(*sim, port), port); }

    // Connected to Room A, with the receiver's description read as the connect page does.
    void connectRoomA()
    {
        connect(9100);
        ASSERT_EQ(trail->next(2, kWaitMs),
            (Events { "device added sim-9100 1 Room A android", "connected sim-9100 " + connector->getId() }));
        DiZazaDuviri::getInstance()->getDeviceManager()->getdescription(connector->getDeviceId());
        ASSERT_EQ(trail->next(1, kWaitMs), Events { "description Room A " + sim->address() + ":9100 SIMSN9100" });
    }

    // Nothing more was heard once both sides fell silent.
    void expectQuiet()
    {
        ASSERT_TRUE(sim->settle(kWaitMs));
        EXPECT_EQ(trail->rest(), Events {});
    }

    std::shared_ptr<EventTrail> trail = std::make_shared<EventTrail>();
    std::shared_ptr<SessionRecorder> recorder = std::make_shared<SessionRecorder>(trail);
    std::shared_ptr<SimHub> sim;
    std::shared_ptr<ZkConnectorClient> connector;
};
