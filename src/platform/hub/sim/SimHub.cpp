/*
 * Implements the simulated hub backend. onText queues each text from the program onto the
 * scheduler thread, where handleText parses it and records it in a bounded history. It then either
 * dispatches it by "address/action" to a handler or answers it from SimScript's reply rows for the
 * receiver it targets. Test-facing calls go through script(), which applies each change under
 * lock_ on the scheduler thread after earlier texts, or on the caller's thread while the scheduler
 * is not running. Sequence steps and stream ticks come back later through scheduler_.postAfter.
 * changed() bumps version_ to wake waitUntil, while settle instead watches textsIn_, the scheduler
 * and the program's inbound.
 */
#include "platform/hub/sim/SimHub.h"

#include "platform/hub/HubInbound.h"
#include "platform/hub/sim/SimHostAddress.h"
#include "platform/hub/sim/SimJson.h"
#include "platform/hub/sim/SimPictures.h"

#include <algorithm>
#include <chrono>

namespace {
// waitUntil also looks at conditions that do not depend on this backend's own changes.
constexpr int kWaitSliceMs = 10;

// Guards currentHub, which start() and current() touch from different threads.
std::mutex currentLock;
// Weak, so current() never keeps a destroyed hub alive; it yields null once the last owner lets
// go.
std::weak_ptr<SimHub> currentHub;

} // namespace

SimHub::SimHub()
    : SimHub(SimScript::defaultReceivers())
{
}

// The parts get references to outbox_ and receivers_, which are declared before them, so both
// exist when each part is constructed. The receivers themselves are added only after every part is
// built, in the body.
SimHub::SimHub(std::vector<SimReceiverProfile> receivers)
    : outbox_(SimHostAddress::find())
    , pushes_(outbox_, receivers_)
    , streams_(outbox_, receivers_,
          [this](int delayMs, int port, uint64_t generation) {
              // Each stream tick is posted to the scheduler thread with the stream's generation;
              // streamTick hands that generation back to streams_.tick, which decides whether the
              // tick still applies.
              scheduler_.postAfter(delayMs, [this, port, generation] { streamTick(port, generation); });
          })
    , initiatives_(outbox_)
    , connections_(outbox_, receivers_, streams_, pushes_)
    , joinCodes_([this] { return address(); },
          [this](const std::string& code, std::string& name) {
              // Called from the web server's thread when a join code is looked up, so it takes
              // lock_ itself; name is set only when some receiver holds that code.
              std::lock_guard<std::mutex> guard(lock_);
              const SimReceiver* receiver = receivers_.byJoinCode(code);
              if (receiver) {
                  name = receiver->profile.name;
              }
              return receiver != nullptr;
          })
{
    // The profiles are moved from, one by one, into receivers_, which assigns their ports.
    for (auto& profile : receivers) {
        receivers_.add(std::move(profile));
    }
    // Each built-in picture is copied byte for byte into a GET route at its own path, so receivers
    // can serve it from start() on.
    for (const auto& picture : SimPictures::all()) {
        SimHttpServer::Route route;
        route.contentType = picture.contentType;
        route.body.assign(reinterpret_cast<const char*>(picture.bytes), picture.size);
        http_.serve(picture.path, std::move(route));
    }
}

SimHub::~SimHub()
{
    // Runs stop() so the program's inbound is detached and the threads are told to end before the
    // members are destroyed.
    stop();
}

std::shared_ptr<SimHub> SimHub::current()
{
    // Null when no hub was started yet or the last started one is gone.
    std::lock_guard<std::mutex> guard(currentLock);
    return currentHub.lock();
}

// Order matters: the join-code routes are installed before the server starts, and the port is read
// only after http_.start, because the system picks it then. The scheduler starts after the inbound
// is set, so queued tasks can deliver at once. shared_from_this requires the hub to be owned by a
// std::shared_ptr.
void SimHub::start(HubInbound* inbound)
{
    joinCodes_.install(http_);
    http_.start(address());
    {
        std::lock_guard<std::mutex> guard(lock_);
        outbox_.setHttpPort(http_.port());
        outbox_.setInbound(inbound);
    }
    scheduler_.start();
    std::lock_guard<std::mutex> guard(currentLock);
    currentHub = shared_from_this();
}

void SimHub::stop()
{
    // The scheduler stops first, so no handler or step runs while the server and join codes shut
    // down; the inbound is cleared last, under lock_.
    scheduler_.stop();
    // Held join replies would keep the server's threads from ending.
    joinCodes_.stop();
    http_.stop();
    std::lock_guard<std::mutex> guard(lock_);
    outbox_.setInbound(nullptr);
}

void SimHub::onText(const std::string& text)
{
    // Counted before queuing, so settle sees the program's new text even before the scheduler
    // picks it up.
    ++textsIn_;
    // Never answered on the caller's thread: the program may hold its own locks while it sends.
    scheduler_.post([this, text] { handleText(text); });
}

void SimHub::onMedia(const std::string& descriptor, std::vector<char> bytes)
{
    // Handled on the caller's thread by intake_, outside lock_; changed() then wakes any waitUntil
    // watching the media counts.
    intake_.take(descriptor, std::move(bytes));
    changed();
}

// Runs only on the scheduler thread, one text at a time, in the order onText queued them.
void SimHub::handleText(const std::string& text)
{
    // Keys are "address/action", built the same way as the lookup below.
    static const std::map<std::string, Handler> handlers = {
        { "mdns/search", &SimHub::onSearch },
        { "zktclient/connect", &SimHub::onConnect },
        { "zktclient/disconnect", &SimHub::onDisconnect },
        { "device/checkSSID", &SimHub::onCheckSessionCode },
        { "device/sendmessage", &SimHub::onSendMessage },
        { "ssid_gen/decode", &SimHub::onDecode },
        { "mediapusher/request_pusher", &SimHub::onRequestPusher },
        { "mediapusher/stop_pusher", &SimHub::onStopPusher },
        { "mediasink/disconnect", &SimHub::onCloseSink },
        { "touch_host/start", &SimHub::onTouchStart },
        { "touch_host/stop", &SimHub::onTouchStop },
        { "touch_host/config", &SimHub::onTouchConfig },
    };
    {
        std::lock_guard<std::mutex> guard(lock_);
        rapidjson::Document document;
        std::string address;
        std::string action;
        if (!SimJson::parseEnvelope(text, document, address, action)) {
            // A text that is not a valid envelope is still kept, with empty address and action and
            // the raw text as data.
            Received malformed;
            malformed.data = text;
            received_.push_back(std::move(malformed));
        } else {
            const auto& data = SimJson::data(document);
            const auto handler = handlers.find(address + "/" + action);
            // Requests the hub passes on to the receiver that their data names (file share, images, screenshots).
            std::string target;
            if (handler == handlers.end()) {
                // Only for requests without a handler: the first reply row for this address and
                // action that names a target key says which data field holds the receiver's device
                // id.
                for (const auto& reply : SimScript::replies()) {
                    if (address == reply.address && action == reply.action && *reply.targetKey != '\0') {
                        SimJson::getString(data, reply.targetKey, target);
                        break;
                    }
                }
            }
            // Recorded before dispatch, so receivedCount counts the request even when no receiver
            // answers it; target is empty for requests meant for the hub itself.
            record(address, action, data, target, false);
            if (handler != handlers.end()) {
                (this->*handler->second)(data);
            } else if (!target.empty()) {
                SimReceiver* receiver = receivers_.byDeviceId(target);
                // Only a receiver the program has connected to (it has a connectorId) answers a
                // passed-on request.
                if (receiver != nullptr && !receiver->connectorId.empty()) {
                    answer(*receiver, address, action, data);
                }
            }
        }
        // Keeps the history at most kReceivedKeep long by dropping the oldest entries.
        while (received_.size() > kReceivedKeep) {
            received_.pop_front();
        }
    }
    changed();
}

void SimHub::record(const std::string& address, const std::string& action, const rapidjson::Value& data,
    const std::string& deviceId, bool wrapped)
{
    received_.push_back(Received { address, action, SimJson::write(data), deviceId, wrapped });
}

void SimHub::answer(
    SimReceiver& receiver, const std::string& address, const std::string& action, const rapidjson::Value& data)
{
    // Every matching row is tried, not just the first, so one request can yield several answers.
    for (const auto& reply : SimScript::replies()) {
        if (address != reply.address || action != reply.action) {
            continue;
        }
        // Rows tied to a question apply only when the receiver's chosen answer matches; a receiver
        // with no entry for the question uses SimScript::kDefaultAnswer.
        if (*reply.question != '\0') {
            const auto chosen = receiver.profile.answers.find(reply.question);
            const std::string choice
                = chosen == receiver.profile.answers.end() ? SimScript::kDefaultAnswer : chosen->second;
            if (choice != reply.answer) {
                continue;
            }
        }
        // uses counts, per receiver and per row, how often that row fired: the first time gives 1,
        // the next 2. It is raised before delivery, so a row whose delivery fails still counts.
        auto ctx = outbox_.context(&receiver, ++receiver.uses[&reply]);
        ctx.AddMember("in", rapidjson::Value(data, ctx.GetAllocator()), ctx.GetAllocator());
        if (!outbox_.deliverAll(reply.messages, ctx)) {
            continue; // the request lacks what the answer quotes: a receiver would not understand it either
        }
        if (reply.effect == SimScript::Effect::StartScreenStream) {
            streams_.start(receiver, "screen");
        } else if (reply.effect == SimScript::Effect::StartInvitedStream) {
            std::string source;
            SimJson::getString(data, "vsource", source);
            // Any vsource other than "screen", including a missing one, starts a camera stream.
            streams_.start(receiver, source == "screen" ? "screen" : "camera");
        }
    }
}

void SimHub::onSearch(const rapidjson::Value& data)
{
    std::string serviceType;
    // Without a "protol" string the search is ignored and nothing is remembered.
    if (!SimJson::getString(data, "protol", serviceType)) {
        return;
    }
    // Remembered so later arrivals and departures are announced to this search through announce().
    searching_.insert(serviceType);
    for (auto& entry : receivers_.all()) {
        SimReceiver& receiver = *entry.second;
        if (receiver.present && receiver.profile.discoverable && serviceType == receiver.kind->serviceType) {
            announce(receiver, "add");
        }
    }
}

void SimHub::onConnect(const rapidjson::Value& data)
{
    // A snapshot before connecting, so only the receivers that became connected by this request
    // play their sequence.
    const auto before = connectedPorts();
    connections_.connect(data);
    playNewlyConnected(before);
}

void SimHub::onDisconnect(const rapidjson::Value& data)
{
    connections_.disconnect(data);
}

void SimHub::onCheckSessionCode(const rapidjson::Value& data)
{
    const auto before = connectedPorts();
    connections_.checkSessionCode(data);
    playNewlyConnected(before);
}

std::set<int> SimHub::connectedPorts() const
{
    std::set<int> ports;
    for (const auto& entry : receivers_.all()) {
        if (entry.second->connected) {
            ports.insert(entry.first);
        }
    }
    return ports;
}

void SimHub::playNewlyConnected(const std::set<int>& before)
{
    // A receiver already connected before is skipped, as is one whose playOnConnected names no
    // known sequence.
    for (int port : connectedPorts()) {
        const SimReceiver* receiver = receivers_.byPort(port);
        const SimScript::Sequence* sequence
            = receiver == nullptr ? nullptr : SimScript::sequence(receiver->profile.playOnConnected);
        if (before.count(port) == 0 && sequence != nullptr) {
            schedule(port, *sequence);
        }
    }
}

bool SimHub::play(int port, const std::string& name)
{
    const SimScript::Sequence* sequence = SimScript::sequence(name);
    bool found = false;
    // Inside script(), so the check and the scheduling happen in order with the program's earlier
    // texts.
    script([&] {
        found = sequence != nullptr && receivers_.byPort(port) != nullptr;
        if (found) {
            schedule(port, *sequence);
        }
    });
    return found;
}

void SimHub::schedule(int port, const SimScript::Sequence& sequence)
{
    int dueMs = 0;
    // Delays add up: steps with delays 100, 0 and 50 are posted at 100, 100 and 150 ms. The step
    // is captured by reference, so the sequence must outlive its posted tasks.
    for (const auto& step : sequence.steps) {
        dueMs += step.delayMs;
        scheduler_.postAfter(dueMs, [this, port, &step] { runStep(port, step); });
    }
}

void SimHub::runStep(int port, const SimScript::Step& step)
{
    const SimScript::Initiative* row = SimScript::initiative(step.initiative);
    rapidjson::Document arguments;
    // An unknown initiative or arguments that are not a JSON object drop the step without a trace.
    if (row == nullptr || !SimJson::parseObject(step.arguments, arguments)) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Looked up by port when the step runs, so a receiver removed since scheduling is skipped.
        SimReceiver* receiver = receivers_.byPort(port);
        if (receiver != nullptr) {
            initiatives_.run(*receiver, *row, arguments);
        }
    }
    changed();
}

void SimHub::onSendMessage(const rapidjson::Value& data)
{
    std::string to;
    std::string message;
    if (!SimJson::getString(data, "to", to) || !SimJson::getString(data, "message", message)) {
        return;
    }
    rapidjson::Document inner;
    std::string address;
    std::string action;
    // The message is itself a text envelope; its inner address, action and data are what the
    // receiver gets.
    if (!SimJson::parseEnvelope(message, inner, address, action)) {
        return;
    }
    const auto& innerData = SimJson::data(inner);
    // Recorded as wrapped and addressed to "to", whether or not anyone answers.
    record(address, action, innerData, to, true);
    // Only a receiver the program is connected to hears it; anything else is recorded and goes no further.
    SimReceiver* receiver = receivers_.byDeviceId(to);
    if (receiver != nullptr && !receiver->connectorId.empty() && !receiver->awaitingCode) {
        answer(*receiver, address, action, innerData);
    }
}

void SimHub::onDecode(const rapidjson::Value& data)
{
    std::string code;
    // An empty code is ignored like a missing one.
    if (!SimJson::getString(data, "ssid", code) || code.empty()) {
        return;
    }
    // Codes nobody knows get no answer at all, as from the real library.
    if (SimReceiver* receiver = receivers_.byDecodeCode(code)) {
        outbox_.deliverEvent(SimScript::Event::Decoded, receiver);
    }
}

void SimHub::onRequestPusher(const rapidjson::Value& data)
{
    pushes_.request(data);
}

void SimHub::onStopPusher(const rapidjson::Value& data)
{
    pushes_.stop(data);
}

void SimHub::onCloseSink(const rapidjson::Value& data)
{
    std::string sinkId;
    if (!SimJson::getString(data, "sinkId", sinkId)) {
        return;
    }
    // The program closed the sink itself and forgot it: the stream ends without a "remove".
    streams_.closeSink(sinkId);
}

// Touches flow only between the program's start and stop of touch reception (the initiatives' touch gate).
void SimHub::onTouchStart(const rapidjson::Value&)
{
    initiatives_.setTouchReception(true);
}

void SimHub::onTouchStop(const rapidjson::Value&)
{
    initiatives_.setTouchReception(false);
}

// Touches are made in the receiver's "window" space and reach the program in its "view" space.
void SimHub::onTouchConfig(const rapidjson::Value& data)
{
    const auto fill = data.FindMember("view_fill");
    if (fill == data.MemberEnd() || !fill->value.IsObject()) {
        return;
    }
    // Expects {"view_fill":{"view":{"width":..,"height":..},"window":{"width":..,"height":..}}}.
    // If any of the four numbers is missing, the previous scale stays.
    auto size = [&](const char* key, int& width, int& height) {
        const auto member = fill->value.FindMember(key);
        return member != fill->value.MemberEnd() && member->value.IsObject()
            && SimJson::getInt(member->value, "width", width) && SimJson::getInt(member->value, "height", height);
    };
    int viewWidth = 0;
    int viewHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    if (size("view", viewWidth, viewHeight) && size("window", windowWidth, windowHeight)) {
        initiatives_.setTouchScale(viewWidth, viewHeight, windowWidth, windowHeight);
    }
}

void SimHub::announce(SimReceiver& receiver, const char* action)
{
    // Only service types the program searched for earlier hear of arrivals and departures.
    if (searching_.count(receiver.kind->serviceType) != 0) {
        outbox_.deliverEvent(SimScript::Event::Searched, &receiver, { { "action", action } });
    }
}

void SimHub::streamTick(int port, uint64_t generation)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // When the tick does not apply, nothing changed, so waiters are not woken.
        if (!streams_.tick(port, generation)) {
            return;
        }
    }
    changed();
}

void SimHub::changed()
{
    {
        // version_ changes under waitLock_, so waitUntil cannot read it, miss the increment and
        // then sleep past the notify.
        std::lock_guard<std::mutex> guard(waitLock_);
        ++version_;
    }
    changed_.notify_all();
}

void SimHub::script(const std::function<void()>& change)
{
    const auto locked = [this, &change] {
        std::lock_guard<std::mutex> guard(lock_);
        change();
    };
    // call returns false while the scheduler is not running, and the change then runs right here;
    // otherwise it runs on the scheduler thread and call waits for it.
    if (!scheduler_.call(locked)) {
        locked();
    }
    changed();
}

void SimHub::setReceivers(std::vector<SimReceiverProfile> profiles)
{
    script([&] {
        // Cleared and refilled with no announcement, so the program is never told of the change.
        receivers_.clear();
        for (auto& profile : profiles) {
            receivers_.add(std::move(profile));
        }
    });
}

int SimHub::addReceiver(SimReceiverProfile profile)
{
    int port = 0;
    script([&] {
        port = receivers_.add(std::move(profile));
        SimReceiver* receiver = receivers_.byPort(port);
        // Announced only when discoverable, and by announce only to matching searches.
        if (receiver != nullptr && receiver->profile.discoverable) {
            announce(*receiver, "add");
        }
    });
    return port;
}

bool SimHub::setAnswer(int port, const std::string& question, const std::string& answer)
{
    bool set = false;
    script([&] {
        SimReceiver* receiver = receivers_.byPort(port);
        if (receiver != nullptr) {
            // Overwrites any earlier answer to the question; answer() uses it from the next
            // request on.
            receiver->profile.answers[question] = answer;
            set = true;
        }
    });
    return set;
}

std::vector<SimHub::ReceiverState> SimHub::receivers() const
{
    std::vector<int> ports;
    {
        // Ports are copied first and each state is read under its own lock, since lock_ is not
        // recursive. A receiver removed in between comes back as a default state.
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& entry : receivers_.all()) {
            ports.push_back(entry.first);
        }
    }
    std::vector<ReceiverState> states;
    for (int port : ports) {
        states.push_back(receiver(port));
    }
    return states;
}

SimHub::ReceiverState SimHub::receiver(int port) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const SimReceiver* receiver = receivers_.byPort(port);
    ReceiverState state;
    // An unknown port gives a default state, with port 0 and every flag false.
    if (receiver == nullptr) {
        return state;
    }
    state.deviceId = receiver->profile.deviceId;
    state.name = receiver->profile.name;
    state.sn = receiver->profile.sn;
    state.port = receiver->profile.port;
    state.present = receiver->present;
    state.connected = receiver->connected;
    state.connectorId = receiver->connectorId;
    state.senderName = receiver->senderName;
    state.streaming = receiver->streaming;
    state.sinkId = receiver->stream ? receiver->stream->sinkId() : std::string();
    return state;
}

bool SimHub::initiate(int port, const std::string& initiative, const std::string& argumentsJson)
{
    const SimScript::Initiative* row = SimScript::initiative(initiative);
    rapidjson::Document arguments;
    // Checked before script(), so a bad name or bad JSON never reaches the scheduler.
    if (row == nullptr || !SimJson::parseObject(argumentsJson, arguments)) {
        return false;
    }
    bool sent = false;
    script([&] {
        SimReceiver* receiver = receivers_.byPort(port);
        sent = receiver != nullptr && initiatives_.run(*receiver, *row, arguments);
    });
    return sent;
}

bool SimHub::changeControlStatus(int port, int status)
{
    // A status of 2 becomes the arguments {"status":2}.
    return initiate(port, "control_permissions.onStatusChanged", "{\"status\":" + std::to_string(status) + "}");
}

bool SimHub::touch(int port, const std::string& kind, int x, int y, int touchId)
{
    // kind picks the row: "down" would pick "touch_host.down", with x 10 and y 20 giving
    // {"x":10,"y":20,"touchId":0}.
    return initiate(port, "touch_host." + kind,
        "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"touchId\":" + std::to_string(touchId)
            + "}");
}

bool SimHub::touchReceptionOn() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return initiatives_.touchReceptionOn();
}

bool SimHub::leave(int port)
{
    bool left = false;
    script([&] {
        SimReceiver* receiver = receivers_.byPort(port);
        // A receiver that is unknown or already gone leaves nothing to do and returns false.
        if (receiver == nullptr || !receiver->present) {
            return;
        }
        // The connection is dropped before the removal is announced; present is cleared last.
        connections_.drop(*receiver);
        if (receiver->profile.discoverable) {
            announce(*receiver, "remove");
        }
        receiver->present = false;
        left = true;
    });
    return left;
}

bool SimHub::startStream(int port, const std::string& vtype)
{
    bool started = false;
    script([&] {
        SimReceiver* receiver = receivers_.byPort(port);
        // Needs an inbound, so it only starts between start() and stop(), and only for a receiver
        // still on the network.
        started = outbox_.inbound() != nullptr && receiver != nullptr && receiver->present
            && streams_.start(*receiver, vtype);
    });
    return started;
}

bool SimHub::pumpStream(int port, int videoFrames, int audioBuffers)
{
    bool pumped = false;
    script([&] {
        SimReceiver* receiver = receivers_.byPort(port);
        // Frames are sent only into a live stream; otherwise false and nothing is sent.
        if (receiver != nullptr && receiver->streaming) {
            streams_.send(*receiver, videoFrames, audioBuffers);
            pumped = true;
        }
    });
    return pumped;
}

bool SimHub::stopStream(int port)
{
    bool stopped = false;
    script([&] {
        SimReceiver* receiver = receivers_.byPort(port);
        if (receiver != nullptr && receiver->streaming) {
            streams_.end(*receiver, true);
            stopped = true;
        }
    });
    return stopped;
}

std::vector<SimStream::SentVideo> SimHub::sentVideo(int port) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const SimReceiver* receiver = receivers_.byPort(port);
    // Empty for an unknown port or a receiver that never had a stream.
    return receiver != nullptr && receiver->stream ? receiver->stream->sentVideo()
                                                   : std::vector<SimStream::SentVideo>();
}

std::vector<SimStream::SentAudio> SimHub::sentAudio(int port) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const SimReceiver* receiver = receivers_.byPort(port);
    return receiver != nullptr && receiver->stream ? receiver->stream->sentAudio()
                                                   : std::vector<SimStream::SentAudio>();
}

std::vector<SimHub::PushState> SimHub::pushes() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return pushes_.all();
}

std::map<std::string, int> SimHub::startedSources() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return pushes_.sourceUsers();
}

int SimHub::releaseHeldPushes()
{
    int released = 0;
    // Through script(), so releases are ordered after the program's earlier requests.
    script([&] { released = pushes_.releaseHeld(); });
    return released;
}

std::vector<SimHub::Received> SimHub::received() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Oldest first, as a copy, so callers read it without holding lock_.
    return std::vector<Received>(received_.begin(), received_.end());
}

size_t SimHub::receivedCount(const std::string& address, const std::string& action) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return size_t(std::count_if(received_.begin(), received_.end(),
        [&](const Received& item) { return item.address == address && item.action == action; }));
}

bool SimHub::waitUntil(const std::function<bool()>& condition, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // version_ is read before the condition is checked, so a change made while the condition
        // runs ends the wait below at once.
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> guard(waitLock_);
            seen = version_;
        }
        // Checked without waitLock_, so the condition is free to take lock_ through the hub's
        // getters.
        if (condition()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        std::unique_lock<std::mutex> guard(waitLock_);
        // Sleeps until a change or the slice ends, whichever is first: with 25 ms left it still
        // wakes after 10 ms to re-check conditions that changes here never signal.
        changed_.wait_until(
            guard, std::min(deadline, now + std::chrono::milliseconds(kWaitSliceMs)), [&] { return version_ != seen; });
    }
}

bool SimHub::settle(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto remainingMs = [&] {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Never negative: a passed deadline gives 0, so the waits below return at once.
        return int(std::max<int64_t>(0, left.count()));
    };
    while (true) {
        // Taken before waiting, so a text the program sends in answer to what was delivered shows
        // up as a new count.
        const uint64_t seen = textsIn_.load();
        if (!scheduler_.waitIdle(remainingMs())) {
            return false;
        }
        HubInbound* inbound = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            inbound = outbox_.inbound();
        }
        if (inbound != nullptr && !inbound->waitDelivered(remainingMs())) {
            return false;
        }
        // Settled once the program said nothing new while its deliveries ran.
        if (textsIn_.load() == seen && scheduler_.waitIdle(0)) {
            return true;
        }
        if (remainingMs() == 0) {
            return false;
        }
    }
}
