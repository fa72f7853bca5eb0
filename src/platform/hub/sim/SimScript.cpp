/*
 * Keeps the simulator's script as static tables built on first use: the receiver kinds, one JSON
 * template per hub event, the reply rows for incoming requests, the named initiatives with their
 * gates and default arguments, and named sequences of timed initiative steps. The SimScript
 * functions are linear look-ups over these tables, by name or by enum value. They hand out
 * pointers into function-local statics that live until the program ends. defaultReceivers builds
 * the receiver profiles used when none are configured.
 */
#include "platform/hub/sim/SimScript.h"

namespace {
// Columns follow SimScript::Kind: name, device type, platform, default display name and the
// service type put into the search event; "group" advertises a different service type from "board"
// and "box".
const std::vector<SimScript::Kind>& kinds()
{
    static const std::vector<SimScript::Kind> table = {
        { "board", 1, "android", "Sim Board", "_zkclient._tcp" },
        { "box", 2, "linux", "Sim Box", "_zkclient._tcp" },
        { "group", 3, "android", "Sim Group Screen", "zk_group.tcp" },
    };
    return table;
}

// Indexed by SimScript::Event.
const char* const kEvents[] = {
    R"({"address":"mdns","action":"onSearched","data":{"name":"${name}","protol":"${serviceType}","ip":"${ip}","port":"${port}","action":"${event.action}","sn":"${sn}"}})",
    R"({"address":"device","action":"add","data":{"deviceId":"${deviceId}","type":"${type}","name":"${name}","platform":"${platform}"}})",
    R"({"address":"zktclient","action":"createSuccess","data":{"id":"${connId}","deviceId":"${deviceId}"}})",
    R"({"address":"zktclient","action":"onConnected","data":{"id":"${connId}"}})",
    R"({"address":"zktclient","action":"onConnectedFailed","data":{"id":"${event.id}"}})",
    R"({"address":"zktclient","action":"onDisconnect","data":{"id":"${connId}"}})",
    R"({"address":"device","action":"remove","data":{"deviceId":"${deviceId}"}})",
    R"({"address":"device","action":"onNeedCheckSSID","data":{"deviceId":"${deviceId}","name":"${name}"}})",
    R"({"address":"ssid_gen","action":"onDecode","data":{"ip":"${ip}"}})",
    R"({"address":"mediapusher","action":"pusher_create","data":{"pusherId":"${event.pusherId}","localId":"${event.localId}"}})",
    R"({"address":"mediapusher","action":"pusher_stopped","data":{"pusherId":"${event.pusherId}","localId":"${event.localId}"}})",
    R"({"address":"mediasource","action":"start","data":{"type":"${event.source}"}})",
    R"({"address":"mediasource","action":"stop","data":{"type":"${event.source}"}})",
    R"({"address":"mediasink","action":"create","data":{"sinkId":"${event.sinkId}","vtype":"${event.vtype}","extraData":"","deviceId":"${deviceId}"}})",
    R"({"address":"mediasink","action":"remove","data":{"deviceId":"${deviceId}","sinkId":"${event.sinkId}"}})",
};
// Keeps the array as long as the Event enum. event() indexes it by the enumerator's value, so the
// templates must stay in enum order: Event::Connected (value 3) picks the fourth, the
// "onConnected" template. Adding an enumerator without a template stops the build.
static_assert(
    sizeof(kEvents) / sizeof(kEvents[0]) == size_t(SimScript::Event::SinkRemoved) + 1, "one template per hub event");

using Effect = SimScript::Effect;

// Rows follow SimScript::Reply: address and action to match, target key, question, the answer the
// row stands for, messages and effect. Rows that share an address and action but differ in answer
// form one choice. A receiver answering "accept" to "mirro.request" sends result "OK", one
// answering "refuse" sends "REFUSE", and ${in.type} copies the request's own type into either. Two
// accepted rows carry an effect: localcast starts the screen stream, and invite_pusher sends no
// message at all, only starting the invited stream.
const std::vector<SimScript::Reply>& replyTable()
{
    // An accepted control_permissions request lists two messages, the response and then a status
    // change to 2. The screen_shot, file and imageplayer rows name a target key ("connect" or
    // "to"), the data member that names the receiver when the reply is sent to the hub.
    static const std::vector<SimScript::Reply> table = {
        { "device", "getdescription", "", "", "",
            { R"({"address":"device","action":"ongetdescription","data":{"name":"${name}","ip":"${ip}","port":"${port}","sn":"${sn}"}})" },
            Effect::None },
        { "mirro", "request", "", "mirro.request", "accept",
            { R"({"address":"mirro","action":"onResponse","data":{"result":"OK","type":"${in.type}"}})" },
            Effect::None },
        { "mirro", "request", "", "mirro.request", "refuse",
            { R"({"address":"mirro","action":"onResponse","data":{"result":"REFUSE","type":"${in.type}"}})" },
            Effect::None },
        { "control_permissions", "request", "", "control_permissions.request", "accept",
            { R"({"address":"control_permissions","action":"onResponse","data":{"result":"OK","mode":1}})",
                R"({"address":"control_permissions","action":"onStatusChanged","data":{"status":2}})" },
            Effect::None },
        { "control_permissions", "request", "", "control_permissions.request", "refuse",
            { R"({"address":"control_permissions","action":"onResponse","data":{"result":"REFUSE","mode":1}})" },
            Effect::None },
        { "localcast", "request", "", "localcast.request", "accept",
            { R"({"address":"localcast","action":"onResponse","data":{"result":1}})" }, Effect::StartScreenStream },
        { "localcast", "request", "", "localcast.request", "refuse",
            { R"({"address":"localcast","action":"onResponse","data":{"result":0}})" }, Effect::None },
        { "mediapusher", "invite_pusher", "", "mediapusher.invite_pusher", "accept", {}, Effect::StartInvitedStream },
        { "mediapusher", "checkMediaDevice", "", "", "",
            { R"({"address":"mediapusher","action":"onCheckMediaDeviceResult","data":{"cameraList":"${name} Camera","microphoneList":"${name} Microphone"}})" },
            Effect::None },
        // The picture comes back as a shared file on the receiver's own web server.
        { "screen_shot", "screenShot", "connect", "", "",
            { R"({"address":"file","action":"onSendFile","data":{"file":"http://${ip}:${httpPort}/screenshot/shot-${seq}.png","ofile":"shot-${seq}.png","deviceId":"${deviceId}"}})" },
            Effect::None },
        // A file offered for playing: the receiver opens it, tells its length and starts playing.
        { "file", "sendFile", "to", "", "",
            { R"({"address":"file","action":"onUpdatePosition","data":{"file":"${in.file}","duration":"60000","deviceId":"${deviceId}"}})",
                R"({"address":"file","action":"onUpdatePlayState","data":{"file":"${in.file}","state":1,"deviceId":"${deviceId}"}})" },
            Effect::None },
        { "imageplayer", "cropImage", "to", "", "",
            { R"({"address":"imageplayer","action":"onCropImage","data":{"deviceId":"${deviceId}","id":"${in.id}","MapCropPath":"${httpPort}/crop/${in.id}.png","host":"${ip}"}})" },
            Effect::None },
    };
    return table;
}

using Gate = SimScript::Gate;

// Rows follow SimScript::Initiative: name, gate, default arguments and message templates. The DLNA
// and ssid_gen rows carry Gate::Always, the four touch_host rows carry Gate::TouchReception, and
// every other row carries Gate::Connected. Defaults may hold receiver placeholders. For example,
// "remoteshare.onShareRoom" on the receiver at port 9001 offers roomId "room-9001", and
// "mirro.onInviteRequest" names the receiver itself as sender unless the test gives "from".
const std::vector<SimScript::Initiative>& initiativeTable()
{
    // Most message templates put each ${arg.*} placeholder inside quotes, so numeric defaults such
    // as x 960 or status 2 land in string fields of the message.
    static const std::vector<SimScript::Initiative> table = {
        { "mirro.onRequest", Gate::Connected, "{}",
            { R"({"address":"mirro","action":"onRequest","data":{"connId":"${connId}","deviceName":"${name}","deviceId":"${deviceId}"}})" } },
        { "mirro.onInviteRequest", Gate::Connected, R"({"from":"${name}"})",
            { R"({"address":"mirro","action":"onInviteRequest","data":{"connId":"${connId}","from":"${arg.from}","name":"${name}","deviceId":"${deviceId}"}})" } },
        { "mirro.onCancelRequest", Gate::Connected, "{}",
            { R"({"address":"mirro","action":"onCancelRequest","data":{"name":"${name}","deviceId":"${deviceId}"}})" } },
        { "remoteshare.onShareRoom", Gate::Connected, R"({"roomId":"room-${port}"})",
            { R"({"address":"remoteshare","action":"onShareRoom","data":{"roomId":"${arg.roomId}"}})" } },
        { "control_permissions.onStatusChanged", Gate::Connected, R"({"status":2})",
            { R"({"address":"control_permissions","action":"onStatusChanged","data":{"status":"${arg.status}"}})" } },
        // An answer that comes after the program stopped waiting for it.
        { "control_permissions.onResponse", Gate::Connected, R"({"result":"OK"})",
            { R"({"address":"control_permissions","action":"onResponse","data":{"result":"${arg.result}","mode":1}})" } },
        { "mediapusher.onMediaDeviceState", Gate::Connected, R"({"type":"camera","state":"busy"})",
            { R"({"address":"mediapusher","action":"onMediaDeviceState","data":{"type":"${arg.type}","state":"${arg.state}"}})" } },
        { "mirrorControl.request", Gate::Connected, "{}",
            { R"({"address":"mirrorControl","action":"mirrorControl_request","data":{"deviceId":"${deviceId}"}})" } },
        { "mirrorControl.annotation", Gate::Connected, R"({"type":"onMouseMove","x":960,"y":540})",
            { R"({"address":"mirrorControl","action":"annotation","data":{"type":"${arg.type}","x":"${arg.x}","y":"${arg.y}","deviceId":"${deviceId}"}})" } },
        { "mirrorControl.remove", Gate::Connected, "{}",
            { R"({"address":"mirrorControl","action":"remove","data":{"deviceId":"${deviceId}"}})" } },
        { "DLNA.SetAVTransportURI", Gate::Always,
            R"({"uri":"http://${ip}:${httpPort}/media/clip.mp4","contentFormat":"video/mp4"})",
            { R"({"address":"DLNA","action":"SetAVTransportURI","data":{"uri":"${arg.uri}","contentFormat":"${arg.contentFormat}"}})" } },
        { "ssid_gen.onDecode", Gate::Always, R"({"ip":"${ip}"})",
            { R"({"address":"ssid_gen","action":"onDecode","data":{"ip":"${arg.ip}"}})" } },
        { "DLNA.Play", Gate::Always, "{}", { R"({"address":"DLNA","action":"Play","data":{}})" } },
        { "DLNA.Pause", Gate::Always, "{}", { R"({"address":"DLNA","action":"Pause","data":{}})" } },
        { "DLNA.Stop", Gate::Always, "{}", { R"({"address":"DLNA","action":"Stop","data":{}})" } },
        { "DLNA.Seek", Gate::Always, R"({"target":"00:00:10"})",
            { R"({"address":"DLNA","action":"Seek","data":{"target":"${arg.target}"}})" } },
        { "touch_host.down", Gate::TouchReception, R"({"x":960,"y":540,"touchId":0})",
            { R"({"address":"touch_host","action":"touch_onDown","data":{"x":"${arg.x}","y":"${arg.y}","touchId":"${arg.touchId}"}})" } },
        { "touch_host.move", Gate::TouchReception, R"({"x":960,"y":540,"touchId":0})",
            { R"({"address":"touch_host","action":"touch_onMove","data":{"x":"${arg.x}","y":"${arg.y}","touchId":"${arg.touchId}"}})" } },
        { "touch_host.up", Gate::TouchReception, R"({"x":960,"y":540,"touchId":0})",
            { R"({"address":"touch_host","action":"touch_onUp","data":{"x":"${arg.x}","y":"${arg.y}","touchId":"${arg.touchId}"}})" } },
        { "touch_host.cancel", Gate::TouchReception, R"({"x":960,"y":540,"touchId":0})",
            { R"({"address":"touch_host","action":"touch_onCancel","data":{"x":"${arg.x}","y":"${arg.y}","touchId":"${arg.touchId}"}})" } },
        { "file.onSendFile", Gate::Connected,
            R"({"file":"http://${ip}:${httpPort}/files/shared.png","ofile":"shared.png"})",
            { R"({"address":"file","action":"onSendFile","data":{"file":"${arg.file}","ofile":"${arg.ofile}","deviceId":"${deviceId}"}})" } },
        { "file.onUpdatePlayState", Gate::Connected, R"({"file":"","state":2})",
            { R"({"address":"file","action":"onUpdatePlayState","data":{"file":"${arg.file}","state":"${arg.state}","deviceId":"${deviceId}"}})" } },
        { "file.onUpdatePosition", Gate::Connected, R"({"file":"","position":"0"})",
            { R"({"address":"file","action":"onUpdatePosition","data":{"file":"${arg.file}","position":"${arg.position}","deviceId":"${deviceId}"}})" } },
        { "file.onUpdateDuration", Gate::Connected, R"({"file":"","duration":"60000"})",
            { R"({"address":"file","action":"onUpdatePosition","data":{"file":"${arg.file}","duration":"${arg.duration}","deviceId":"${deviceId}"}})" } },
        { "file.onPreviewFile", Gate::Connected, R"({"id":"1"})",
            { R"({"address":"file","action":"onPreviewFile","data":{"id":"${arg.id}","deviceId":"${deviceId}"}})" } },
        // Image list entries are "id=<id>&path=<port>/<path>", joined by commas; by default the pictures served.
        { "imageplayer.onGetImageList", Gate::Connected,
            R"({"list":"id=1&path=${httpPort}/images/1.png,id=2&path=${httpPort}/images/2.jpg,id=3&path=${httpPort}/images/3.png,id=4&path=${httpPort}/images/4.gif"})",
            { R"({"address":"imageplayer","action":"onGetImageList","data":{"deviceId":"${deviceId}","list":"${arg.list}","host":"${ip}"}})" } },
        { "imageplayer.onPreviewImage", Gate::Connected, R"({"id":"1"})",
            { R"({"address":"imageplayer","action":"onPreviewImage","data":{"deviceId":"${deviceId}","id":"${arg.id}"}})" } },
        { "imageplayer.onUpdateImage", Gate::Connected, R"({"direction":1,"zoom":1.5,"x":0.25,"y":0.5})",
            { R"({"address":"imageplayer","action":"onUpdateImage","data":{"deviceId":"${deviceId}","operation":{"direction":"${arg.direction}","zoom":"${arg.zoom}","postion":{"x":"${arg.x}","y":"${arg.y}"}}}})" } },
        { "imageplayer.onStartCompare", Gate::Connected, R"({"list":["1","2"]})",
            { R"({"address":"imageplayer","action":"onStartCompare","data":{"deviceId":"${deviceId}","list":"${arg.list}"}})" } },
        { "imageplayer.onEndCompare", Gate::Connected, "{}",
            { R"({"address":"imageplayer","action":"onEndCompare","data":{"deviceId":"${deviceId}"}})" } },
        { "imageplayer.onShutDown", Gate::Connected, "{}",
            { R"({"address":"imageplayer","action":"onShutDown","data":{"deviceId":"${deviceId}"}})" } },
        { "imageplayer.onCropImage", Gate::Connected, R"({"id":"1"})",
            { R"({"address":"imageplayer","action":"onCropImage","data":{"deviceId":"${deviceId}","id":"${arg.id}","MapCropPath":"${httpPort}/crop/${arg.id}.png","host":"${ip}"}})" } },
    };
    return table;
}

// Rows follow SimScript::Sequence: a name and steps of delay, initiative name and arguments, where
// each initiative string names a row of initiativeTable. In "images.tour" the first step waits
// 1000 ms and each later one waits kApartMs, so the sixth step comes 1000 + 5 × 2000 = 11000 ms
// after the tour starts.
const std::vector<SimScript::Sequence>& sequenceTable()
{
    // The spacing between each step after the first in images.tour.
    constexpr int kApartMs = 2000;
    static const std::vector<SimScript::Sequence> table = {
        // Offers the served set, then chooses, zooms, turns and crops, leaving the share open.
        { "images.tour",
            { { 1000, "imageplayer.onGetImageList", "{}" }, { kApartMs, "imageplayer.onPreviewImage", R"({"id":"2"})" },
                { kApartMs, "imageplayer.onUpdateImage", R"({"direction":0,"zoom":1.5,"x":0.1,"y":0.05})" },
                { kApartMs, "imageplayer.onUpdateImage", R"({"direction":1,"zoom":1,"x":0,"y":0})" },
                { kApartMs, "imageplayer.onCropImage", R"({"id":"2"})" },
                { kApartMs, "imageplayer.onPreviewImage", R"({"id":"1"})" } } },
    };
    return table;
}
} // namespace

// Linear search by name; an unknown kind gives nullptr. A found row's address stays valid because
// the table is a function-local static.
const SimScript::Kind* SimScript::kind(const std::string& name)
{
    for (const auto& row : kinds()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// No range check is made: the argument must be a declared Event, and the static_assert above keeps
// every one of those within kEvents.
const char* SimScript::event(Event event)
{
    return kEvents[static_cast<size_t>(event)];
}

// The whole reply table in its listed order; picking the row that matches a request's address,
// action and answer is up to the caller.
const std::vector<SimScript::Reply>& SimScript::replies()
{
    return replyTable();
}

// Same linear search by name as kind(); nullptr when no initiative has that name.
const SimScript::Initiative* SimScript::initiative(const std::string& name)
{
    for (const auto& row : initiativeTable()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// The names in table order, built anew on each call.
std::vector<std::string> SimScript::initiativeNames()
{
    std::vector<std::string> names;
    for (const auto& row : initiativeTable()) {
        names.emplace_back(row.name);
    }
    return names;
}

// Linear search by name; nullptr for an unknown sequence.
const SimScript::Sequence* SimScript::sequence(const std::string& name)
{
    for (const auto& row : sequenceTable()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<SimReceiverProfile> SimScript::defaultReceivers()
{
    // Typed addresses and both kinds of code connect on port 9000, so one receiver stands there and only it
    // has codes.
    SimReceiverProfile board;
    board.kind = "board";
    board.name = "Sim Board";
    board.port = 9000;
    board.decodeCode = "SIMBOARD";
    board.joinCode = "700700";
    // Besides its name and port, the box is given only a session code, "1234".
    SimReceiverProfile box;
    box.kind = "box";
    box.name = "Sim Box";
    box.port = 9001;
    box.sessionCode = "1234";
    // A second receiver of kind "board", at 9002, that names "images.tour" as the sequence to play
    // once connected.
    SimReceiverProfile gallery;
    gallery.kind = "board";
    gallery.name = "Sim Gallery";
    gallery.port = 9002;
    // Must match a sequenceTable name exactly, because sequence() compares the whole string.
    gallery.playOnConnected = "images.tour";
    return { board, box, gallery };
}
