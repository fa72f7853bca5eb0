// The simulated hub as the session features meet it: discovery, connecting, session codes, answers to
// wrapped and addressed requests, the receivers' own initiatives, and receivers that go away.
#include "SimExpect.h"
#include "SimProgram.h"
#include "platform/hub/sim/SimJson.h"
#include "platform/hub/sim/SimScript.h"

#include <gtest/gtest.h>

namespace {
using Texts = std::vector<std::string>;

// The search request several tests reuse; only discoverable receivers of the "_zkclient._tcp"
// service type answer it.
const char* const kSearch = R"({"address":"mdns","action":"search","data":{"protol":"_zkclient._tcp"}})";

// Four receivers on ports 9100–9103. A board with decode code ROOMA and a manual stream plan, a
// box that asks for session code 4711, a group, and one that is left out of searches. The tests
// below rely on these exact ports, names and codes.
std::vector<SimReceiverProfile> receivers()
{
    SimReceiverProfile board;
    board.port = 9100;
    board.name = "Room A";
    board.decodeCode = "ROOMA";
    board.stream = SimStreamPlan::manual();
    SimReceiverProfile box;
    box.kind = "box";
    box.port = 9101;
    box.name = "Room B";
    box.sessionCode = "4711";
    SimReceiverProfile group;
    group.kind = "group";
    group.port = 9102;
    group.name = "Hall";
    SimReceiverProfile hidden;
    hidden.port = 9103;
    hidden.name = "Hidden";
    hidden.discoverable = false;
    return { board, box, group, hidden };
}

// What a successful connect to the board produces, in order: the device is added (type 1,
// android), the connection id c1 is created for it, then c1 is reported connected.
const Texts kConnectedA = {
    R"({"address":"device","action":"add","data":{"deviceId":"sim-9100","type":1,"name":"Room A","platform":"android"}})",
    R"({"address":"zktclient","action":"createSuccess","data":{"id":"c1","deviceId":"sim-9100"}})",
    R"({"address":"zktclient","action":"onConnected","data":{"id":"c1"}})",
};

// Each test gets a fresh SimProgram over the four receivers, so connections, announcements and
// recorded texts never carry over between tests.
class SimSession : public ::testing::Test
{
protected:
    // Expected texts write the receivers' address and the sim's HTTP port as $IP and $HTTP; this
    // passes them with the program's actual values so tables can be written before those are
    // known.
    Texts expect(const Texts& texts) { return expandAddress(texts, program.ip(), program.sim().httpPort()); }

    SimProgram program { receivers() };
};

// Hidden (9103) is left out of the first search and the group (9102) answers only its own service
// type. Each answer's sn is "SIMSN" followed by the port.
TEST_F(SimSession, SearchListsDiscoverableReceiversOfThatServiceTypeOnly)
{
    EXPECT_EQ(program.exchange(kSearch),
        expect({ R"({"address":"mdns","action":"onSearched","data":{"name":"Room A","protol":"_zkclient._tcp","ip":"$IP","port":9100,"action":"add","sn":"SIMSN9100"}})",
            R"({"address":"mdns","action":"onSearched","data":{"name":"Room B","protol":"_zkclient._tcp","ip":"$IP","port":9101,"action":"add","sn":"SIMSN9101"}})" }));
    EXPECT_EQ(program.exchange(R"({"address":"mdns","action":"search","data":{"protol":"zk_group.tcp"}})"),
        expect(
            { R"({"address":"mdns","action":"onSearched","data":{"name":"Hall","protol":"zk_group.tcp","ip":"$IP","port":9102,"action":"add","sn":"SIMSN9102"}})" }));
}

// Announcements go out only once a search has been made. After that, a new receiver is sent as an
// "add" and a leaving one as a "remove".
TEST_F(SimSession, ReceiversAppearingAndLeavingAreAnnouncedWhileSearching)
{
    SimReceiverProfile late;
    late.name = "Late";
    // A profile with no port is given the first free port counting from 9000.
    EXPECT_EQ(program.sim().addReceiver(late), 0 + 9000) << "the first free port from 9000";
    EXPECT_TRUE(program.newTexts().empty()) << "nobody searched yet";
    program.exchange(kSearch);
    late.name = "Later";
    late.port = 9200;
    EXPECT_EQ(program.sim().addReceiver(late), 9200);
    EXPECT_TRUE(program.sim().leave(9100));
    EXPECT_EQ(program.newTexts(),
        expect({ R"({"address":"mdns","action":"onSearched","data":{"name":"Later","protol":"_zkclient._tcp","ip":"$IP","port":9200,"action":"add","sn":"SIMSN9200"}})",
            R"({"address":"mdns","action":"onSearched","data":{"name":"Room A","protol":"_zkclient._tcp","ip":"$IP","port":9100,"action":"remove","sn":"SIMSN9100"}})" }));
    // late still carries port 9200 from the second add, which is now taken, so addReceiver answers
    // 0 instead of a port.
    EXPECT_EQ(program.sim().addReceiver(late), 0) << "the port is taken";
}

// One connect attempt: the host and port put in the ws URL and whether the board should be
// reached.
struct ConnectCase
{
    const char* name;
    const char* host; // "" for the receivers' own address
    int port;
    bool reaches;
};

void PrintTo(const ConnectCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimConnect : public SimSession, public ::testing::WithParamInterface<ConnectCase>
{
};

TEST_P(SimConnect, ConnectingAnnouncesTheReceiverThenConnectsOrFails)
{
    const std::string host = *GetParam().host ? GetParam().host : program.ip();
    // The URL's name=Laptop becomes the receiver's senderName; the port appears both in the URL
    // and in the data's port field.
    const Texts texts = program.exchange(R"({"address":"zktclient","action":"connect","data":{"id":"c1","url":"ws://)"
        + host + ":" + std::to_string(GetParam().port) + R"(/?name=Laptop&type=3&platformType=Win","port":)"
        + std::to_string(GetParam().port) + "}}");
    if (GetParam().reaches) {
        EXPECT_EQ(texts, kConnectedA);
        EXPECT_EQ(program.sim().receiver(9100).senderName, "Laptop");
    } else {
        // A failed attempt produces only onConnectedFailed, with no device add before it.
        EXPECT_EQ(texts, Texts { R"({"address":"zktclient","action":"onConnectedFailed","data":{"id":"c1"}})" });
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SimConnect,
    ::testing::Values(ConnectCase { "Receiver", "", 9100, true }, ConnectCase { "NobodyOnThatPort", "", 9199, false },
        ConnectCase { "AnotherAddress", "10.255.255.1", 9100, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Being left out of searches does not stop a connect by address; the three texts match the board's
// pattern.
TEST_F(SimSession, HiddenReceiverConnectsByAddress)
{
    EXPECT_EQ(program.connect(9103).size(), 3u);
    EXPECT_TRUE(program.sim().receiver(9103).connected);
}

// A receiver that left answers a connect exactly like a port with nobody on it.
TEST_F(SimSession, ReceiverThatLeftCannotBeReached)
{
    program.sim().leave(9100);
    EXPECT_EQ(
        program.connect(9100), Texts { R"({"address":"zktclient","action":"onConnectedFailed","data":{"id":"c1"}})" });
}

// The box answers a connect with onNeedCheckSSID in place of onConnected, and stays unconnected
// until checkSSID carries 4711. A wrong code such as 0000 only asks again. Wrapped requests get no
// reply until then, and a checkSSID after the connection is made is ignored.
TEST_F(SimSession, SessionCodeIsAskedUntilTheRightOneComes)
{
    EXPECT_EQ(program.connect(9101),
        (Texts {
            R"({"address":"device","action":"add","data":{"deviceId":"sim-9101","type":2,"name":"Room B","platform":"linux"}})",
            R"({"address":"zktclient","action":"createSuccess","data":{"id":"c1","deviceId":"sim-9101"}})",
            R"({"address":"device","action":"onNeedCheckSSID","data":{"deviceId":"sim-9101","name":"Room B"}})" }));
    EXPECT_EQ(
        program.exchange(SentTexts::wrapped("sim-9101", R"({"address":"device","action":"getdescription","data":{}})")),
        Texts {})
        << "no conversation before the code";
    EXPECT_EQ(
        program.exchange(R"({"address":"device","action":"checkSSID","data":{"SSID":"0000","deviceId":"sim-9101"}})"),
        Texts { R"({"address":"device","action":"onNeedCheckSSID","data":{"deviceId":"sim-9101","name":"Room B"}})" });
    EXPECT_FALSE(program.sim().receiver(9101).connected);
    EXPECT_EQ(
        program.exchange(R"({"address":"device","action":"checkSSID","data":{"SSID":"4711","deviceId":"sim-9101"}})"),
        Texts { R"({"address":"zktclient","action":"onConnected","data":{"id":"c1"}})" });
    EXPECT_TRUE(program.sim().receiver(9101).connected);
    EXPECT_EQ(
        program.exchange(R"({"address":"device","action":"checkSSID","data":{"SSID":"4711","deviceId":"sim-9101"}})"),
        Texts {})
        << "a code nobody asks for is ignored";
}

// Disconnecting while a stream runs removes the sink first (sink-9100-1), then ends c1, then
// removes the device; a second disconnect has nothing left to end and yields no text.
TEST_F(SimSession, DisconnectEndsTheStreamThenTheConnection)
{
    program.connect(9100);
    ASSERT_TRUE(program.sim().startStream(9100));
    // Drains the texts from connecting and starting the stream so the exchange below returns only
    // what the disconnect caused.
    program.newTexts();
    EXPECT_EQ(program.exchange(R"({"address":"zktclient","action":"disconnect","data":{"id":"c1"}})"),
        (Texts { R"({"address":"mediasink","action":"remove","data":{"deviceId":"sim-9100","sinkId":"sink-9100-1"}})",
            R"({"address":"zktclient","action":"onDisconnect","data":{"id":"c1"}})",
            R"({"address":"device","action":"remove","data":{"deviceId":"sim-9100"}})" }));
    EXPECT_FALSE(program.sim().receiver(9100).connected);
    EXPECT_EQ(program.exchange(R"({"address":"zktclient","action":"disconnect","data":{"id":"c1"}})"), Texts {});
}

// A receiver that leaves mid-session tears down in this order: the sink, both media sources the
// pusher asked for (playout, screen), the pusher itself (pusher-1 with localId L1), the
// connection, the device, and finally the mdns remove, which is sent because a search was made.
TEST_F(SimSession, ReceiverVanishingMidSessionEndsEverythingItHad)
{
    program.exchange(kSearch);
    program.connect(9100);
    program.sim().startStream(9100);
    program.exchange(
        R"({"address":"mediapusher","action":"request_pusher","data":{"asource":"playout","vsource":"screen","type":"datachannel","deviceId":"sim-9100","localId":"L1"}})");
    ASSERT_TRUE(program.sim().leave(9100));
    EXPECT_EQ(program.newTexts(),
        expect({ R"({"address":"mediasink","action":"remove","data":{"deviceId":"sim-9100","sinkId":"sink-9100-1"}})",
            R"({"address":"mediasource","action":"stop","data":{"type":"playout"}})",
            R"({"address":"mediasource","action":"stop","data":{"type":"screen"}})",
            R"({"address":"mediapusher","action":"pusher_stopped","data":{"pusherId":"pusher-1","localId":"L1"}})",
            R"({"address":"zktclient","action":"onDisconnect","data":{"id":"c1"}})",
            R"({"address":"device","action":"remove","data":{"deviceId":"sim-9100"}})",
            R"({"address":"mdns","action":"onSearched","data":{"name":"Room A","protol":"_zkclient._tcp","ip":"$IP","port":9100,"action":"remove","sn":"SIMSN9100"}})" }));
    // Once gone, the receiver can neither leave again nor be made to request mirroring.
    EXPECT_FALSE(program.sim().leave(9100));
    EXPECT_FALSE(program.sim().requestMirror(9100));
}

// Connecting c1 to 9103 while it is on 9100 first ends the old connection (onDisconnect, device
// remove), then gives the usual three connect texts, five in all.
TEST_F(SimSession, ConnectorMovingToAnotherReceiverDropsTheFirst)
{
    program.connect(9100);
    const Texts texts = program.connect(9103);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], R"({"address":"zktclient","action":"onDisconnect","data":{"id":"c1"}})");
    EXPECT_EQ(texts[1], R"({"address":"device","action":"remove","data":{"deviceId":"sim-9100"}})");
    EXPECT_FALSE(program.sim().receiver(9100).connected);
}

// ROOMA is the board's decodeCode, so it decodes to the receivers' address; an unknown code gets
// no reply at all.
TEST_F(SimSession, DecodeAnswersOnlyCodesItKnows)
{
    EXPECT_EQ(
        program.exchange(R"({"address":"ssid_gen","action":"decode","data":{"ip_local":"10.0.0.2","ssid":"ROOMA"}})"),
        expect({ R"({"address":"ssid_gen","action":"onDecode","data":{"ip":"$IP"}})" }));
    EXPECT_EQ(
        program.exchange(R"({"address":"ssid_gen","action":"decode","data":{"ip_local":"10.0.0.2","ssid":"NOPE"}})"),
        Texts {});
}

// One scripted answer: question names "address.action", answer is a script word such as "refuse"
// or "silent", and request is sent wrapped for sim-9100.
struct AnswerCase
{
    const char* name;
    const char* question; // "" keeps the default answer
    const char* answer;
    const char* request; // sent wrapped for sim-9100
    Texts replies;
};

void PrintTo(const AnswerCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimAnswers : public SimSession, public ::testing::WithParamInterface<AnswerCase>
{
};

// The setAnswer step is skipped for rows with an empty question, which keeps the receiver's
// default answer.
TEST_P(SimAnswers, ReceiverAnswersAsScripted)
{
    program.connect(9100);
    if (*GetParam().question) {
        ASSERT_TRUE(program.sim().setAnswer(9100, GetParam().question, GetParam().answer));
    }
    EXPECT_EQ(program.exchange(SentTexts::wrapped("sim-9100", GetParam().request)), expect(GetParam().replies));
    const auto received = program.sim().received();
    // Even silent and record-only rows must leave an entry, and the last entry must show the
    // wrapped request reached sim-9100.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().deviceId, "sim-9100");
    EXPECT_TRUE(received.back().wrapped);
}

// By default requests are accepted. "refuse" gives REFUSE for mirro and control_permissions but
// result 0 for localcast, and "silent" gives nothing. A granted control also sends status 2, and
// an accepted view creates sink-9100-1 for the screen. An invite's vsource picks the sink's vtype
// (cam to camera, screen to screen). Device lists take the receiver's name, and the screenshot is
// served from the sim's HTTP port.
INSTANTIATE_TEST_SUITE_P(Cases, SimAnswers,
    ::testing::Values(
        AnswerCase { "Description", "", "", R"({"address":"device","action":"getdescription","data":{}})",
            { R"({"address":"device","action":"ongetdescription","data":{"name":"Room A","ip":"$IP","port":9100,"sn":"SIMSN9100"}})" } },
        AnswerCase { "MirrorAccepted", "", "",
            R"({"address":"mirro","action":"request","data":{"name":"Laptop","type":"screen"}})",
            { R"({"address":"mirro","action":"onResponse","data":{"result":"OK","type":"screen"}})" } },
        AnswerCase { "MirrorRefused", "mirro.request", "refuse",
            R"({"address":"mirro","action":"request","data":{"name":"Laptop","type":"screen"}})",
            { R"({"address":"mirro","action":"onResponse","data":{"result":"REFUSE","type":"screen"}})" } },
        AnswerCase { "MirrorSilent", "mirro.request", "silent",
            R"({"address":"mirro","action":"request","data":{"name":"Laptop","type":"screen"}})", {} },
        AnswerCase { "ShareItemsKeepTheirType", "", "",
            R"({"address":"mirro","action":"request","data":{"name":"Laptop","type":"file"}})",
            { R"({"address":"mirro","action":"onResponse","data":{"result":"OK","type":"file"}})" } },
        AnswerCase { "ControlGranted", "", "",
            R"({"address":"control_permissions","action":"request","data":{"connId":"c1","name":"Laptop","deviceId":"sim-9100"}})",
            { R"({"address":"control_permissions","action":"onResponse","data":{"result":"OK","mode":1}})",
                R"({"address":"control_permissions","action":"onStatusChanged","data":{"status":2}})" } },
        AnswerCase { "ControlRefused", "control_permissions.request", "refuse",
            R"({"address":"control_permissions","action":"request","data":{"connId":"c1","name":"Laptop","deviceId":"sim-9100"}})",
            { R"({"address":"control_permissions","action":"onResponse","data":{"result":"REFUSE","mode":1}})" } },
        AnswerCase { "ViewRefused", "localcast.request", "refuse",
            R"({"address":"localcast","action":"request","data":{"deviceId":"sim-9100"}})",
            { R"({"address":"localcast","action":"onResponse","data":{"result":0}})" } },
        AnswerCase { "ViewAcceptedStartsTheStream", "", "",
            R"({"address":"localcast","action":"request","data":{"deviceId":"sim-9100"}})",
            { R"({"address":"localcast","action":"onResponse","data":{"result":1}})",
                R"({"address":"mediasink","action":"create","data":{"sinkId":"sink-9100-1","vtype":"screen","extraData":"","deviceId":"sim-9100"}})" } },
        AnswerCase { "InvitedPushSendsTheCamera", "", "",
            R"({"address":"mediapusher","action":"invite_pusher","data":{"asource":"mic","vsource":"cam","cameraName":"","microphoneName":"","type":"datachannel","deviceId":"sim-9100"}})",
            { R"({"address":"mediasink","action":"create","data":{"sinkId":"sink-9100-1","vtype":"camera","extraData":"","deviceId":"sim-9100"}})" } },
        AnswerCase { "InvitedScreenPushSendsTheScreen", "", "",
            R"({"address":"mediapusher","action":"invite_pusher","data":{"asource":"playout","vsource":"screen","cameraName":"","microphoneName":"","type":"datachannel","deviceId":"sim-9100"}})",
            { R"({"address":"mediasink","action":"create","data":{"sinkId":"sink-9100-1","vtype":"screen","extraData":"","deviceId":"sim-9100"}})" } },
        AnswerCase { "MediaDevices", "", "",
            R"({"address":"mediapusher","action":"checkMediaDevice","data":{"deviceId":"sim-9100"}})",
            { R"({"address":"mediapusher","action":"onCheckMediaDeviceResult","data":{"cameraList":"Room A Camera","microphoneList":"Room A Microphone"}})" } },
        AnswerCase { "ScreenshotWrapped", "", "",
            R"({"address":"screen_shot","action":"screenShot","data":{"connect":"sim-9100"}})",
            { R"({"address":"file","action":"onSendFile","data":{"file":"http://$IP:$HTTP/screenshot/shot-1.png","ofile":"shot-1.png","deviceId":"sim-9100"}})" } },
        AnswerCase { "CancelIsOnlyRecorded", "", "",
            R"({"address":"mirro","action":"cancelRequest","data":{"name":"Laptop","deviceId":"sim-9100","type":"screen"}})",
            {} }),
    [](const auto& info) { return std::string(info.param.name); });

// A request that is not wrapped but names its receiver inside its data, under "connect" or "to".
struct AddressedCase
{
    const char* name;
    const char* request;
    Texts replies;
};

void PrintTo(const AddressedCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimAddressed : public SimSession, public ::testing::WithParamInterface<AddressedCase>
{
};

// Only the board is connected, so rows naming any other device get no reply.
TEST_P(SimAddressed, RequestsNamingTheReceiverInTheirDataReachIt)
{
    program.connect(9100);
    EXPECT_EQ(program.exchange(GetParam().request), expect(GetParam().replies));
}

// A sent file is answered with a 60000 duration, then play state 1. A crop is mapped to
// $HTTP/crop/<id>.png with the host given separately. An unknown receiver, a zktserver config and
// text that is not JSON produce nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SimAddressed,
    ::testing::Values(
        AddressedCase { "Screenshot",
            R"({"address":"screen_shot","action":"screenShot","data":{"connect":"sim-9100"}})",
            { R"({"address":"file","action":"onSendFile","data":{"file":"http://$IP:$HTTP/screenshot/shot-1.png","ofile":"shot-1.png","deviceId":"sim-9100"}})" } },
        AddressedCase { "FilePlayed",
            R"({"address":"file","action":"sendFile","data":{"to":"sim-9100","file":"/tmp/a.mp4","ofile":"/tmp/a.mp4"}})",
            { R"({"address":"file","action":"onUpdatePosition","data":{"file":"/tmp/a.mp4","duration":"60000","deviceId":"sim-9100"}})",
                R"({"address":"file","action":"onUpdatePlayState","data":{"file":"/tmp/a.mp4","state":1,"deviceId":"sim-9100"}})" } },
        AddressedCase { "ImageCropped",
            R"({"address":"imageplayer","action":"cropImage","data":{"to":"sim-9100","id":"7","cropPath":"/tmp/c.png"}})",
            { R"({"address":"imageplayer","action":"onCropImage","data":{"deviceId":"sim-9100","id":"7","MapCropPath":"$HTTP/crop/7.png","host":"$IP"}})" } },
        AddressedCase { "UnknownReceiver",
            R"({"address":"file","action":"sendFile","data":{"to":"sim-9999","file":"a","ofile":"a"}})", {} },
        AddressedCase {
            "ConfigurationIsOnlyRecorded", R"({"address":"zktserver","action":"config","data":{"port":9000}})", {} },
        AddressedCase { "NotJson", "{nope", {} }),
    [](const auto& info) { return std::string(info.param.name); });

// Every received text is recorded in order, even with no receiver connected. The data field holds
// the serialized data object; "[]" is not an envelope, so it is kept whole as data with an empty
// address.
TEST_F(SimSession, EverythingReceivedIsRecordedInOrder)
{
    program.exchange(R"({"address":"airplay","action":"config","data":{"name":"Laptop"}})");
    program.exchange(R"({"address":"mirracast","action":"config","data":{"name":"Laptop"}})");
    program.exchange(R"({"address":"miracast","action":"stop","data":{}})");
    program.exchange("[]");
    const auto received = program.sim().received();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].address, "airplay");
    EXPECT_EQ(received[0].data, R"({"name":"Laptop"})");
    EXPECT_EQ(received[1].address, "mirracast");
    EXPECT_EQ(received[2].action, "stop");
    EXPECT_EQ(received[3].address, "");
    EXPECT_EQ(received[3].data, "[]");
    // receivedCount matches on both address and action.
    EXPECT_EQ(program.sim().receivedCount("mirracast", "config"), 1u);
}

// One initiative: "address.action" as the script names it, a JSON object of arguments that
// override its defaults, and the texts expected afterwards.
struct InitiativeCase
{
    const char* name;
    const char* initiative;
    const char* arguments;
    Texts texts;
};

void PrintTo(const InitiativeCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimInitiatives : public SimSession, public ::testing::WithParamInterface<InitiativeCase>
{
};

// Connecting and starting touch reception first opens every gate, so even the touch initiative can
// fire; its texts arrive through newTexts.
TEST_P(SimInitiatives, ReceiverActsOfItsOwnAccord)
{
    program.connect(9100);
    program.exchange(R"({"address":"touch_host","action":"start","data":{}})");
    EXPECT_TRUE(program.sim().initiate(9100, GetParam().initiative, GetParam().arguments));
    EXPECT_EQ(program.newTexts(), expect(GetParam().texts));
}

// Defaults come from the receiver and its connection: connId c1, name Room A, deviceId sim-9100,
// roomId room-9100. Arguments such as from or roomId replace them. Some initiatives go out under a
// different action: file.onUpdateDuration as onUpdatePosition, touch_host.down as touch_onDown.
INSTANTIATE_TEST_SUITE_P(Cases, SimInitiatives,
    ::testing::Values(
        InitiativeCase { "MirrorRequest", "mirro.onRequest", "{}",
            { R"({"address":"mirro","action":"onRequest","data":{"connId":"c1","deviceName":"Room A","deviceId":"sim-9100"}})" } },
        InitiativeCase { "Invitation", "mirro.onInviteRequest", "{}",
            { R"({"address":"mirro","action":"onInviteRequest","data":{"connId":"c1","from":"Room A","name":"Room A","deviceId":"sim-9100"}})" } },
        InitiativeCase { "InvitationFromSomeone", "mirro.onInviteRequest", R"({"from":"teacher"})",
            { R"({"address":"mirro","action":"onInviteRequest","data":{"connId":"c1","from":"teacher","name":"Room A","deviceId":"sim-9100"}})" } },
        InitiativeCase { "CancelRequest", "mirro.onCancelRequest", "{}",
            { R"({"address":"mirro","action":"onCancelRequest","data":{"name":"Room A","deviceId":"sim-9100"}})" } },
        InitiativeCase { "RoomShare", "remoteshare.onShareRoom", R"({"roomId":"42"})",
            { R"({"address":"remoteshare","action":"onShareRoom","data":{"roomId":"42"}})" } },
        InitiativeCase { "RoomShareDefault", "remoteshare.onShareRoom", "{}",
            { R"({"address":"remoteshare","action":"onShareRoom","data":{"roomId":"room-9100"}})" } },
        InitiativeCase { "ModeratorCleared", "control_permissions.onStatusChanged", R"({"status":1})",
            { R"({"address":"control_permissions","action":"onStatusChanged","data":{"status":1}})" } },
        InitiativeCase { "LateControlAnswer", "control_permissions.onResponse", "{}",
            { R"({"address":"control_permissions","action":"onResponse","data":{"result":"OK","mode":1}})" } },
        InitiativeCase { "Annotation", "mirrorControl.annotation", R"({"type":"onMousePress","x":10,"y":20})",
            { R"({"address":"mirrorControl","action":"annotation","data":{"type":"onMousePress","x":10,"y":20,"deviceId":"sim-9100"}})" } },
        InitiativeCase { "DlnaUri", "DLNA.SetAVTransportURI", "{}",
            { R"({"address":"DLNA","action":"SetAVTransportURI","data":{"uri":"http://$IP:$HTTP/media/clip.mp4","contentFormat":"video/mp4"}})" } },
        InitiativeCase { "DlnaSeek", "DLNA.Seek", R"({"target":"00:01:00"})",
            { R"({"address":"DLNA","action":"Seek","data":{"target":"00:01:00"}})" } },
        InitiativeCase { "Touch", "touch_host.down", R"({"x":100,"y":200,"touchId":3})",
            { R"({"address":"touch_host","action":"touch_onDown","data":{"x":100,"y":200,"touchId":3}})" } },
        InitiativeCase { "FileDuration", "file.onUpdateDuration", R"({"file":"a.mp4","duration":"900"})",
            { R"({"address":"file","action":"onUpdatePosition","data":{"file":"a.mp4","duration":"900","deviceId":"sim-9100"}})" } },
        InitiativeCase { "ImageList", "imageplayer.onGetImageList", "{}",
            { R"({"address":"imageplayer","action":"onGetImageList","data":{"deviceId":"sim-9100","list":"id=1&path=$HTTP/images/1.png,id=2&path=$HTTP/images/2.jpg,id=3&path=$HTTP/images/3.png,id=4&path=$HTTP/images/4.gif","host":"$IP"}})" } },
        InitiativeCase { "ImageOperation", "imageplayer.onUpdateImage", "{}",
            { R"({"address":"imageplayer","action":"onUpdateImage","data":{"deviceId":"sim-9100","operation":{"direction":1,"zoom":1.5,"postion":{"x":0.25,"y":0.5}}}})" } },
        InitiativeCase { "ImageCompare", "imageplayer.onStartCompare", "{}",
            { R"({"address":"imageplayer","action":"onStartCompare","data":{"deviceId":"sim-9100","list":["1","2"]}})" } }),
    [](const auto& info) { return std::string(info.param.name); });

// Each initiative the script lists must fire with no arguments and yield a parseable envelope
// whose address is the part of its name before the first dot.
TEST_F(SimSession, EveryInitiativeOfTheScriptFillsWithItsDefaults)
{
    program.connect(9100);
    program.exchange(R"({"address":"touch_host","action":"start","data":{}})");
    for (const auto& name : SimScript::initiativeNames()) {
        EXPECT_TRUE(program.sim().initiate(9100, name)) << name;
        const Texts texts = program.newTexts();
        ASSERT_FALSE(texts.empty()) << name;
        rapidjson::Document document;
        std::string address;
        std::string action;
        EXPECT_TRUE(SimJson::parseEnvelope(texts.front(), document, address, action)) << texts.front();
        // A name with no dot gives npos from find, so substr compares the whole name.
        EXPECT_EQ(name.substr(0, name.find('.')), address) << name;
    }
}

// send does not read the replies, so the description answer is still pending when the mirror
// request fires; it must still come first. Twenty rounds make an order that holds only by chance
// likely to show.
TEST_F(SimSession, InitiativesComeAfterAnswersToWhatTheProgramSaidBefore)
{
    program.connect(9100);
    for (int round = 0; round < 20; ++round) {
        program.send(SentTexts::wrapped("sim-9100", R"({"address":"device","action":"getdescription","data":{}})"));
        ASSERT_TRUE(program.sim().requestMirror(9100));
        const Texts texts = program.newTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find("ongetdescription"), std::string::npos) << round;
        EXPECT_NE(texts[1].find("onRequest"), std::string::npos) << round;
    }
}

// Mirroring needs a connection but DLNA does not, and touches need reception on. An unknown
// action, arguments that are not an object and an unknown port are refused as well. None of these
// refusals emits any text.
TEST_F(SimSession, InitiativesNeedTheirGateOpen)
{
    EXPECT_FALSE(program.sim().requestMirror(9100)) << "not connected";
    EXPECT_TRUE(program.sim().initiate(9100, "DLNA.Play")) << "DLNA needs no connection";
    EXPECT_EQ(program.newTexts(), Texts { R"({"address":"DLNA","action":"Play","data":{}})" });
    program.connect(9100);
    EXPECT_FALSE(program.sim().touch(9100, "down", 1, 2)) << "touch reception is off";
    EXPECT_FALSE(program.sim().initiate(9100, "mirro.nothing"));
    EXPECT_FALSE(program.sim().initiate(9100, "mirro.onRequest", "[1]"));
    EXPECT_FALSE(program.sim().requestMirror(9999));
    EXPECT_TRUE(program.newTexts().empty());
}

// touch_host start and stop switch reception on and off; touches sent while it is off return false
// and emit nothing. A "move" goes out as touch_onMove.
TEST_F(SimSession, TouchesFlowOnlyWhileReceptionIsOn)
{
    program.connect(9100);
    EXPECT_FALSE(program.sim().touch(9100, "down", 1, 2));
    program.exchange(R"({"address":"touch_host","action":"start","data":{}})");
    EXPECT_TRUE(program.sim().touchReceptionOn());
    EXPECT_TRUE(program.sim().touch(9100, "move", 5, 6, 1));
    EXPECT_EQ(program.newTexts(),
        Texts { R"({"address":"touch_host","action":"touch_onMove","data":{"x":5,"y":6,"touchId":1}})" });
    program.exchange(R"({"address":"touch_host","action":"stop","data":{}})");
    EXPECT_FALSE(program.sim().touch(9100, "up", 5, 6, 1));
    EXPECT_TRUE(program.newTexts().empty());
}

// The same window touch at 960,540 is sent after each step. Without a config it passes through
// unchanged. A 3840x2160 view over a 1920x1080 window doubles it to 1920,1080, and a 1280x720 view
// scales it by 2/3 to 640,360. This shows each config replaces the last instead of compounding.
TEST_F(SimSession, TouchesAreScaledFromTheWindowIntoTheViewOnceConfigured)
{
    program.connect(9100);
    program.exchange(R"({"address":"touch_host","action":"start","data":{}})");
    const struct
    {
        // Config texts are exchanged before the touch, so the new scaling already applies to it.
        const char* config; // sent before the touch; "" for none
        const char* touch;
    } steps[] = {
        { "", R"({"address":"touch_host","action":"touch_onDown","data":{"x":960,"y":540,"touchId":1}})" },
        { R"({"address":"touch_host","action":"config","data":{"view_fill":{"view":{"width":3840,"height":2160},"window":{"width":1920,"height":1080}}}})",
            R"({"address":"touch_host","action":"touch_onDown","data":{"x":1920,"y":1080,"touchId":1}})" },
        { R"({"address":"touch_host","action":"config","data":{"view_fill":{"view":{"width":1280,"height":720},"window":{"width":1920,"height":1080}}}})",
            R"({"address":"touch_host","action":"touch_onDown","data":{"x":640,"y":360,"touchId":1}})" },
    };
    for (const auto& step : steps) {
        if (*step.config) {
            program.exchange(step.config);
        }
        EXPECT_TRUE(program.sim().touch(9100, "down", 960, 540, 1));
        EXPECT_EQ(program.newTexts(), Texts { step.touch }) << step.config;
    }
}
} // namespace
