/*
 * Tests the exact config texts sent by the AirPlay, Miracast and WebSocket service objects. Names
 * go to "airplay" and "mirracast", and the port goes to "zktserver" as a JSON number. A text is
 * sent only between init and release, and each call sends one, even when the name repeats.
 * Miracast's init also logs the name it has stored.
 */
#include "cast/service/AirplayServer.h"
#include "cast/service/MiracastServer.h"
#include "cast/service/WebSocketServer.h"
#include "support/LogCapture.h"
#include "support/OutboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>

namespace {

class ServiceOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(ServiceOutbound, SendsExactlyTheTexts)
{
    GetParam().check();
}

// Each service object is made afresh here, apart from the server's own.
INSTANTIATE_TEST_SUITE_P(Services, ServiceOutbound,
    testing::Values(OutboundCase { "AirplayName",
                        [] {
                            AirplayServer airplay;
                            airplay.init();
                            airplay.setName("Desk");
                        },
                        { R"({"address":"airplay","action":"config","data":{"name":"Desk"}})" } },
        OutboundCase { "MiracastNameHasTwoRs",
            [] {
                MiracastServer miracast;
                miracast.init();
                miracast.setName("Desk");
            },
            { R"({"address":"mirracast","action":"config","data":{"name":"Desk"}})" } },
        OutboundCase { "EmptyNameIsSentAsIs",
            [] {
                AirplayServer airplay;
                airplay.init();
                // An empty name still produces a text with an empty "name" value.
                airplay.setName("");
            },
            { R"({"address":"airplay","action":"config","data":{"name":""}})" } },
        OutboundCase { "NameIsEscapedOnlyWhereJsonNeedsIt",
            [] {
                MiracastServer miracast;
                miracast.init();
                // Only the quotes and the backslash are escaped; the slash and the non-ASCII
                // letter go out unchanged.
                miracast.setName("Büro \"A\"/B\\C");
            },
            { R"({"address":"mirracast","action":"config","data":{"name":"Büro \"A\"/B\\C"}})" } },
        OutboundCase { "RepeatedNameIsSentAgain",
            [] {
                MiracastServer miracast;
                miracast.init();
                miracast.setName("Desk");
                // Setting the same name twice sends two identical texts, without deduplication.
                miracast.setName("Desk");
            },
            { R"({"address":"mirracast","action":"config","data":{"name":"Desk"}})",
                R"({"address":"mirracast","action":"config","data":{"name":"Desk"}})" } },
        OutboundCase { "PortIsANumber",
            [] {
                WebSocketServer webSocket;
                webSocket.init();
                // The port is written as a bare number, 9000, not as the string "9000".
                webSocket.setPort(9000);
            },
            { R"({"address":"zktserver","action":"config","data":{"port":9000}})" } },
        OutboundCase { "PortBeforeInitIsDropped",
            [] {
                WebSocketServer webSocket;
                // Without init, setPort sends nothing.
                webSocket.setPort(9000);
            },
            {} },
        OutboundCase { "NameAfterReleaseIsDropped",
            [] {
                AirplayServer airplay;
                airplay.init();
                airplay.release();
                // After release, setName sends nothing.
                airplay.setName("Desk");
            },
            {} },
        // Nothing starts the Miracast receiver, so neither stop nor release has anything to stop.
        OutboundCase { "MiracastStopAndReleaseWhenNotRunning",
            [] {
                MiracastServer miracast;
                miracast.init();
                miracast.stop();
                miracast.release();
            },
            {} }),
    OutboundCase::testName);

TEST(Services, MiracastAnnouncesItsInitWithTheStoredName)
{
    TestHub::server();
    MiracastServer miracast;
    // The capture starts before init, so that the debug line init writes is caught.
    LogCapture debug(QtDebugMsg);
    miracast.init();
    // A new MiracastServer has no name stored yet, so the line ends right after the colon.
    EXPECT_EQ(debug.take(), std::vector<std::string> { "MiracastServer initialized with device name: " });
}

} // namespace
