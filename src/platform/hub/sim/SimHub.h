#pragma once

#include "platform/hub/HubBackend.h"
#include "platform/hub/sim/SimConnections.h"
#include "platform/hub/sim/SimHttpServer.h"
#include "platform/hub/sim/SimInitiatives.h"
#include "platform/hub/sim/SimJoinCodeService.h"
#include "platform/hub/sim/SimMediaIntake.h"
#include "platform/hub/sim/SimOutbox.h"
#include "platform/hub/sim/SimPushes.h"
#include "platform/hub/sim/SimReceiverProfile.h"
#include "platform/hub/sim/SimReceivers.h"
#include "platform/hub/sim/SimScheduler.h"
#include "platform/hub/sim/SimScript.h"
#include "platform/hub/sim/SimStream.h"
#include "platform/hub/sim/SimStreams.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

// The "sim" hub backend: plays the hub library and a few receivers on this computer's own address, told apart
// by port, so every flow of the casting layer runs here without a network. Texts from the program are handled
// in order on the backend's own thread; what the receivers answer or do comes from SimScript's tables. Media
// buffers are checked, counted and hashed on the caller's thread under a short lock of their own.
// Tests reach the running backend with current(), script the receivers' own initiatives and ask what arrived.
// A test's call runs on the backend's thread too, after whatever the program sent before it, and returns once
// done: what a receiver does of its own accord never overtakes its answers to earlier requests.
// This class routes requests and holds the lock; the parts beside it do the work: SimReceivers (who is there),
// SimConnections, SimPushes, SimStreams, SimInitiatives, SimOutbox (what the program hears), SimMediaIntake (what it
// sends), SimHttpServer (what the receivers serve, on their address at a port the system picks).
class SimHub : public HubBackend, public std::enable_shared_from_this<SimHub>
{
public:
    static constexpr size_t kReceivedKeep = 10000;

    struct Received
    {
        std::string address;
        std::string action;
        std::string data; // compact JSON of the "data" member (the whole text when it did not parse)
        std::string deviceId; // the receiver it was meant for; empty for the hub itself
        bool wrapped = false; // came inside "device"/"sendmessage"
    };
    struct ReceiverState
    {
        std::string deviceId;
        std::string name;
        std::string sn;
        int port = 0;
        bool present = false; // on the network
        bool connected = false; // connection complete (session code given where one is asked)
        std::string connectorId; // the program's connector, once it connected
        std::string senderName; // "name" of the program's connection URL
        bool streaming = false; // its own stream is live
        std::string sinkId; // of the live or last stream
    };
    using PushState = SimPushes::Push;

    // With the default receivers (SimScript::defaultReceivers), or with these.
    SimHub();
    explicit SimHub(std::vector<SimReceiverProfile> receivers);
    ~SimHub() override;

    // The most recently started simulated backend of this process, if it still exists.
    static std::shared_ptr<SimHub> current();

    void start(HubInbound* inbound) override;
    void stop() override;
    void onText(const std::string& text) override;
    void onMedia(const std::string& descriptor, std::vector<char> bytes) override;

    // The receivers' address: this computer's own IPv4 address, or OSTREVA_SIM_ADDRESS (SimHostAddress).
    std::string address() const { return outbox_.address(); }

    // The receivers' web server ("${httpPort}" in the script), running from start() to stop(). Other
    // simulated services add their POST routes to it.
    SimHttpServer& http() { return http_; }
    const SimHttpServer& http() const { return http_; }
    // 0 while stopped.
    int httpPort() const { return http_.port(); }
    // Sets what GET of this path answers: bytes, status, a pace or a stall.
    void serve(const std::string& path, SimHttpServer::Route route) { http_.serve(path, std::move(route)); }
    // The join-code service's base address on that server; empty while stopped.
    std::string joinCodeServiceUrl() const { return http_.origin(); }
    SimJoinCodeService& joinCodes() { return joinCodes_; }

    // Replaces every receiver without a word to the program (for set-up before anything ran).
    void setReceivers(std::vector<SimReceiverProfile> profiles);
    // A receiver appears on the network (announced to running searches); returns its port, 0 when taken.
    int addReceiver(SimReceiverProfile profile);
    bool setAnswer(int port, const std::string& question, const std::string& answer);
    std::vector<ReceiverState> receivers() const;
    ReceiverState receiver(int port) const;

    // The receiver does something of its own accord (a row of SimScript's initiatives), with arguments as a
    // JSON object overriding the row's defaults. False when there is no such receiver or row, or its gate
    // (connected, touch reception on) is closed; then nothing is sent.
    bool initiate(int port, const std::string& initiative, const std::string& argumentsJson = "{}");
    // The receiver plays a sequence of SimScript: each step after its delay, on the backend's thread, gated
    // like its initiative. False when there is no such receiver or sequence.
    bool play(int port, const std::string& sequence);
    // Shorthands for common initiatives.
    bool requestMirror(int port) { return initiate(port, "mirro.onRequest"); }
    bool changeControlStatus(int port, int status);
    bool touch(int port, const std::string& kind, int x, int y, int touchId = 0);
    bool touchReceptionOn() const;
    // The receiver leaves the network: its stream ends, its pushes stop, the connection drops and discovery
    // reports it removed.
    bool leave(int port);

    // The receiver's own stream (also started when it accepts "localcast"). A plan without a pace moves only
    // when pumped. stopStream sends "mediasink"/"remove".
    bool startStream(int port, const std::string& vtype = "screen");
    bool pumpStream(int port, int videoFrames, int audioBuffers);
    bool stopStream(int port);
    std::vector<SimStream::SentVideo> sentVideo(int port) const;
    std::vector<SimStream::SentAudio> sentAudio(int port) const;

    // Pushes the program asked for, and the sources the hub has started for them (with their user counts).
    std::vector<PushState> pushes() const;
    std::map<std::string, int> startedSources() const;
    // Confirms pushes held by receivers set up with holdPushes; returns how many.
    int releaseHeldPushes();

    std::vector<Received> received() const;
    size_t receivedCount(const std::string& address, const std::string& action) const;
    const SimMediaIntake& media() const { return intake_; }
    SimMediaIntake& media() { return intake_; }

    // Waits for a condition over this backend's state (re-checked on every change, and at least every few ms).
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs) const;
    // Waits until the backend and the program have nothing left to say to each other.
    bool settle(int timeoutMs);

private:
    using Handler = void (SimHub::*)(const rapidjson::Value& data);

    // Test-side changes run on the script thread, in order with what the program sent before them; before
    // start() and after stop() they run on the caller's thread. Either way under lock_.
    void script(const std::function<void()>& change);
    void handleText(const std::string& text);
    void record(const std::string& address, const std::string& action, const rapidjson::Value& data,
        const std::string& deviceId, bool wrapped);
    void answer(
        SimReceiver& receiver, const std::string& address, const std::string& action, const rapidjson::Value& data);

    void onSearch(const rapidjson::Value& data);
    void onConnect(const rapidjson::Value& data);
    void onDisconnect(const rapidjson::Value& data);
    void onCheckSessionCode(const rapidjson::Value& data);
    void onSendMessage(const rapidjson::Value& data);
    void onDecode(const rapidjson::Value& data);
    void onRequestPusher(const rapidjson::Value& data);
    void onStopPusher(const rapidjson::Value& data);
    void onCloseSink(const rapidjson::Value& data);
    void onTouchStart(const rapidjson::Value& data);
    void onTouchStop(const rapidjson::Value& data);
    void onTouchConfig(const rapidjson::Value& data);

    // Runs with lock_ held.
    void announce(SimReceiver& receiver, const char* action);
    void schedule(int port, const SimScript::Sequence& sequence);
    void runStep(int port, const SimScript::Step& step);
    // Ports of the receivers connected now.
    std::set<int> connectedPorts() const;
    void playNewlyConnected(const std::set<int>& before);
    void streamTick(int port, uint64_t generation);
    void changed();

    SimScheduler scheduler_;
    SimMediaIntake intake_;
    // Its handlers may take lock_, so it starts and stops outside it.
    SimHttpServer http_;
    SimJoinCodeService joinCodes_;

    mutable std::mutex lock_;
    // The parts below, and what follows them, only under lock_.
    SimOutbox outbox_;
    SimReceivers receivers_;
    SimPushes pushes_;
    SimStreams streams_;
    SimInitiatives initiatives_;
    SimConnections connections_;
    std::set<std::string> searching_;
    std::deque<Received> received_;

    mutable std::mutex waitLock_;
    mutable std::condition_variable changed_;
    uint64_t version_ = 0;
    std::atomic<uint64_t> textsIn_ { 0 };
};
