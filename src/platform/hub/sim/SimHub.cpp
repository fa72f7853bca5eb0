#include "platform/hub/sim/SimHub.h"

#include "platform/hub/HubInbound.h"
#include "platform/hub/sim/SimHostAddress.h"
#include "platform/hub/sim/SimJson.h"
#include "platform/hub/sim/SimTemplate.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int kFirstPort = 9000;
// waitUntil also looks at conditions that do not depend on this backend's own changes.
constexpr int kWaitSliceMs = 10;

std::mutex currentLock;
std::weak_ptr<SimHub> currentHub;

// "ws://host:port/?query": the host part.
std::string hostOf(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find_first_of(":/?", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string queryValue(const std::string& url, const std::string& key)
{
    const size_t query = url.find('?');
    if (query == std::string::npos) {
        return {};
    }
    size_t start = query + 1;
    while (start <= url.size()) {
        const size_t end = std::min(url.find('&', start), url.size());
        const std::string pair = url.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == key) {
            return pair.substr(equals + 1);
        }
        start = end + 1;
    }
    return {};
}

void addString(rapidjson::Document& document, const char* key, const std::string& value)
{
    auto& allocator = document.GetAllocator();
    document.AddMember(rapidjson::Value(key, allocator),
        rapidjson::Value(value.c_str(), rapidjson::SizeType(value.size()), allocator), allocator);
}

bool fillAll(
    const std::vector<const char*>& templates, const rapidjson::Value& context, std::vector<std::string>& texts)
{
    for (const char* text : templates) {
        std::string filled;
        if (!SimTemplate::fill(text, context, filled)) {
            return false;
        }
        texts.push_back(std::move(filled));
    }
    return true;
}
} // namespace

struct SimHub::Receiver
{
    SimReceiverProfile profile;
    const SimScript::Kind* kind = nullptr;
    bool present = true;
    std::string connectorId;
    std::string senderName;
    bool connected = false;
    bool awaitingCode = false;
    // How often each reply or initiative row has run for this receiver: its "${seq}".
    std::map<const void*, int64_t> uses;
    std::shared_ptr<SimStream> stream;
    bool streaming = false;
    uint64_t streamGeneration = 0;
};

struct SimHub::Push
{
    PushState state;
};

SimHub::SimHub()
    : SimHub(SimScript::defaultReceivers())
{
}

SimHub::SimHub(std::vector<SimReceiverProfile> receivers)
    : address_(SimHostAddress::find())
{
    for (auto& profile : receivers) {
        addReceiverLocked(std::move(profile));
    }
}

SimHub::~SimHub()
{
    stop();
}

std::shared_ptr<SimHub> SimHub::current()
{
    std::lock_guard<std::mutex> guard(currentLock);
    return currentHub.lock();
}

void SimHub::start(HubInbound* inbound)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        inbound_ = inbound;
    }
    scheduler_.start();
    std::lock_guard<std::mutex> guard(currentLock);
    currentHub = shared_from_this();
}

void SimHub::stop()
{
    scheduler_.stop();
    std::lock_guard<std::mutex> guard(lock_);
    inbound_ = nullptr;
}

void SimHub::onText(const std::string& text)
{
    ++textsIn_;
    // Never answered on the caller's thread: the program may hold its own locks while it sends.
    scheduler_.post([this, text] { handleText(text); });
}

void SimHub::onMedia(const std::string& descriptor, std::vector<char> bytes)
{
    intake_.take(descriptor, std::move(bytes));
    changed();
}

void SimHub::handleText(const std::string& text)
{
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
    };
    {
        std::lock_guard<std::mutex> guard(lock_);
        rapidjson::Document document;
        std::string address;
        std::string action;
        if (!SimJson::parseEnvelope(text, document, address, action)) {
            Received malformed;
            malformed.data = text;
            received_.push_back(std::move(malformed));
        } else {
            const auto& data = SimJson::data(document);
            const auto handler = handlers.find(address + "/" + action);
            // Requests the hub passes on to the receiver that their data names (file share, images, screenshots).
            std::string target;
            if (handler == handlers.end()) {
                for (const auto& reply : SimScript::replies()) {
                    if (address == reply.address && action == reply.action && *reply.targetKey != '\0') {
                        SimJson::getString(data, reply.targetKey, target);
                        break;
                    }
                }
            }
            record(address, action, data, target, false);
            if (handler != handlers.end()) {
                (this->*handler->second)(data);
            } else if (!target.empty()) {
                Receiver* receiver = findByDeviceId(target);
                if (receiver != nullptr && !receiver->connectorId.empty()) {
                    answer(*receiver, address, action, data);
                }
            }
        }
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
    Receiver& receiver, const std::string& address, const std::string& action, const rapidjson::Value& data)
{
    for (const auto& reply : SimScript::replies()) {
        if (address != reply.address || action != reply.action) {
            continue;
        }
        if (*reply.question != '\0') {
            const auto chosen = receiver.profile.answers.find(reply.question);
            const std::string choice
                = chosen == receiver.profile.answers.end() ? SimScript::kDefaultAnswer : chosen->second;
            if (choice != reply.answer) {
                continue;
            }
        }
        auto ctx = context(&receiver, ++receiver.uses[&reply]);
        ctx.AddMember("in", rapidjson::Value(data, ctx.GetAllocator()), ctx.GetAllocator());
        std::vector<std::string> texts;
        if (!fillAll(reply.messages, ctx, texts)) {
            continue; // the request lacks what the answer quotes: a receiver would not understand it either
        }
        for (auto& text : texts) {
            if (inbound_ != nullptr) {
                inbound_->deliverText(std::move(text));
            }
        }
        if (reply.effect == SimScript::Effect::StartScreenStream) {
            startStreamLocked(receiver, "screen");
        } else if (reply.effect == SimScript::Effect::StartCameraStream) {
            startStreamLocked(receiver, "camera");
        }
    }
}

void SimHub::onSearch(const rapidjson::Value& data)
{
    std::string serviceType;
    if (!SimJson::getString(data, "protol", serviceType)) {
        return;
    }
    searching_.insert(serviceType);
    for (auto& entry : receivers_) {
        Receiver& receiver = *entry.second;
        if (receiver.present && receiver.profile.discoverable && serviceType == receiver.kind->serviceType) {
            announce(receiver, "add");
        }
    }
}

void SimHub::onConnect(const rapidjson::Value& data)
{
    std::string id;
    if (!SimJson::getString(data, "id", id)) {
        return;
    }
    const std::string url = SimJson::stringOr(data, "url", "");
    int port = 0;
    SimJson::getInt(data, "port", port);
    const std::string host = hostOf(url);
    const bool here = host == address_ || (address_ == SimHostAddress::kFallback && host == "localhost");
    Receiver* receiver = here ? findByPort(port) : nullptr;
    if (receiver == nullptr || !receiver->present) {
        deliverEvent(SimScript::Event::ConnectFailed, nullptr, { { "id", id } });
        return;
    }
    // One connection per receiver and per connector: a new one replaces the old.
    if (Receiver* previous = findByConnector(id)) {
        dropConnection(*previous);
    }
    if (!receiver->connectorId.empty()) {
        dropConnection(*receiver);
    }
    receiver->connectorId = id;
    receiver->senderName = queryValue(url, "name");
    deliverEvent(SimScript::Event::DeviceAdded, receiver);
    deliverEvent(SimScript::Event::CreateSuccess, receiver);
    if (!receiver->profile.sessionCode.empty()) {
        receiver->awaitingCode = true;
        deliverEvent(SimScript::Event::NeedSessionCode, receiver);
        return;
    }
    receiver->connected = true;
    deliverEvent(SimScript::Event::Connected, receiver);
}

void SimHub::onDisconnect(const rapidjson::Value& data)
{
    std::string id;
    if (!SimJson::getString(data, "id", id)) {
        return;
    }
    if (Receiver* receiver = findByConnector(id)) {
        dropConnection(*receiver);
    }
}

void SimHub::onCheckSessionCode(const rapidjson::Value& data)
{
    std::string code;
    std::string deviceId;
    if (!SimJson::getString(data, "SSID", code) || !SimJson::getString(data, "deviceId", deviceId)) {
        return;
    }
    // Until the right code comes the receiver is known to the program ("device"/"add") but takes no requests.
    Receiver* receiver = findByDeviceId(deviceId);
    if (receiver == nullptr || !receiver->awaitingCode) {
        return;
    }
    if (code != receiver->profile.sessionCode) {
        deliverEvent(SimScript::Event::NeedSessionCode, receiver); // asks again
        return;
    }
    receiver->awaitingCode = false;
    receiver->connected = true;
    deliverEvent(SimScript::Event::Connected, receiver);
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
    if (!SimJson::parseEnvelope(message, inner, address, action)) {
        return;
    }
    const auto& innerData = SimJson::data(inner);
    record(address, action, innerData, to, true);
    // Only a receiver the program is connected to hears it; anything else is recorded and goes no further.
    Receiver* receiver = findByDeviceId(to);
    if (receiver != nullptr && !receiver->connectorId.empty() && !receiver->awaitingCode) {
        answer(*receiver, address, action, innerData);
    }
}

void SimHub::onDecode(const rapidjson::Value& data)
{
    std::string code;
    if (!SimJson::getString(data, "ssid", code) || code.empty()) {
        return;
    }
    // Codes nobody knows get no answer at all, as from the real library.
    for (auto& entry : receivers_) {
        if (entry.second->present && entry.second->profile.decodeCode == code) {
            deliverEvent(SimScript::Event::Decoded, entry.second.get());
            return;
        }
    }
}

void SimHub::onRequestPusher(const rapidjson::Value& data)
{
    auto push = std::make_unique<Push>();
    PushState& state = push->state;
    state.asource = SimJson::stringOr(data, "asource", "");
    state.vsource = SimJson::stringOr(data, "vsource", "");
    state.deviceId = SimJson::stringOr(data, "deviceId", "");
    state.localId = SimJson::stringOr(data, "localId", "");
    // A push to a receiver nobody is connected to fails at once, before the hub names a pusher.
    Receiver* receiver = findByDeviceId(state.deviceId);
    if (receiver == nullptr || !receiver->connected) {
        deliverEvent(SimScript::Event::PusherStopped, nullptr, { { "pusherId", "" }, { "localId", state.localId } });
        return;
    }
    state.pusherId = "pusher-" + std::to_string(nextPusher_++);
    // A receiver set up to hold pushes confirms them only when a test releases them: the window in which the
    // program may stop a push it has not yet seen confirmed.
    state.state = "held";
    if (!receiver->profile.holdPushes) {
        activatePush(*push);
    }
    pushes_.push_back(std::move(push));
}

void SimHub::onStopPusher(const rapidjson::Value& data)
{
    const std::string pusherId = SimJson::stringOr(data, "pusherId", "");
    const std::string localId = SimJson::stringOr(data, "localId", "");
    // Only a push that exists can be stopped: a stop that arrives while a push is still being set up is lost,
    // and the push then starts anyway once it is ready.
    for (auto& push : pushes_) {
        const PushState& state = push->state;
        if (state.state != "active") {
            continue;
        }
        if ((!pusherId.empty() && state.pusherId == pusherId)
            || (pusherId.empty() && !localId.empty() && state.localId == localId)) {
            endPush(*push);
            return;
        }
    }
}

void SimHub::onCloseSink(const rapidjson::Value& data)
{
    std::string sinkId;
    if (!SimJson::getString(data, "sinkId", sinkId)) {
        return;
    }
    // The program closed the sink itself and forgot it: the stream ends without a "remove".
    for (auto& entry : receivers_) {
        Receiver& receiver = *entry.second;
        if (receiver.streaming && receiver.stream->sinkId() == sinkId) {
            endStream(receiver, false);
        }
    }
}

// Touches flow only between the program's start and stop of touch reception (the initiatives' touch gate).
void SimHub::onTouchStart(const rapidjson::Value&)
{
    touchOn_ = true;
}

void SimHub::onTouchStop(const rapidjson::Value&)
{
    touchOn_ = false;
}

SimHub::Receiver* SimHub::findByPort(int port)
{
    const auto found = receivers_.find(port);
    return found == receivers_.end() ? nullptr : found->second.get();
}

const SimHub::Receiver* SimHub::findByPort(int port) const
{
    const auto found = receivers_.find(port);
    return found == receivers_.end() ? nullptr : found->second.get();
}

SimHub::Receiver* SimHub::findByDeviceId(const std::string& deviceId)
{
    for (auto& entry : receivers_) {
        if (entry.second->profile.deviceId == deviceId) {
            return entry.second.get();
        }
    }
    return nullptr;
}

SimHub::Receiver* SimHub::findByConnector(const std::string& connectorId)
{
    for (auto& entry : receivers_) {
        if (!connectorId.empty() && entry.second->connectorId == connectorId) {
            return entry.second.get();
        }
    }
    return nullptr;
}

int SimHub::addReceiverLocked(SimReceiverProfile profile)
{
    const SimScript::Kind* kind = SimScript::kind(profile.kind);
    if (kind == nullptr) {
        return 0;
    }
    if (profile.port == 0) {
        profile.port = kFirstPort;
        while (receivers_.count(profile.port) != 0) {
            ++profile.port;
        }
    }
    const auto existing = receivers_.find(profile.port);
    if (profile.port <= 0 || profile.port > 65535 || (existing != receivers_.end() && existing->second->present)) {
        return 0;
    }
    const std::string port = std::to_string(profile.port);
    if (profile.name.empty()) {
        profile.name = std::string(kind->defaultName) + " " + port;
    }
    if (profile.deviceId.empty()) {
        profile.deviceId = "sim-" + port;
    }
    if (profile.sn.empty()) {
        profile.sn = "SIMSN" + port;
    }
    auto receiver = std::make_unique<Receiver>();
    receiver->profile = std::move(profile);
    receiver->kind = kind;
    const int result = receiver->profile.port;
    receivers_[result] = std::move(receiver);
    return result;
}

rapidjson::Document SimHub::context(Receiver* receiver, int64_t seq) const
{
    rapidjson::Document ctx(rapidjson::kObjectType);
    auto& allocator = ctx.GetAllocator();
    addString(ctx, "ip", address_);
    if (receiver != nullptr) {
        addString(ctx, "deviceId", receiver->profile.deviceId);
        addString(ctx, "name", receiver->profile.name);
        addString(ctx, "sn", receiver->profile.sn);
        addString(ctx, "platform", receiver->kind->platform);
        addString(ctx, "serviceType", receiver->kind->serviceType);
        addString(ctx, "connId", receiver->connectorId);
        ctx.AddMember("port", receiver->profile.port, allocator);
        ctx.AddMember("type", receiver->kind->deviceType, allocator);
        ctx.AddMember("httpPort", receiver->kind->httpPort, allocator);
        ctx.AddMember("seq", seq, allocator);
    }
    return ctx;
}

void SimHub::deliverTemplate(const char* templateText, rapidjson::Document& ctx)
{
    std::string text;
    if (SimTemplate::fill(templateText, ctx, text) && inbound_ != nullptr) {
        inbound_->deliverText(std::move(text));
    }
}

void SimHub::deliverEvent(
    SimScript::Event event, Receiver* receiver, const std::vector<std::pair<const char*, std::string>>& eventValues)
{
    auto ctx = context(receiver);
    rapidjson::Document values(rapidjson::kObjectType, &ctx.GetAllocator());
    for (const auto& value : eventValues) {
        addString(values, value.first, value.second);
    }
    ctx.AddMember("event", static_cast<rapidjson::Value&>(values), ctx.GetAllocator());
    deliverTemplate(SimScript::event(event), ctx);
}

void SimHub::announce(Receiver& receiver, const char* action)
{
    if (searching_.count(receiver.kind->serviceType) != 0) {
        deliverEvent(SimScript::Event::Searched, &receiver, { { "action", action } });
    }
}

void SimHub::dropConnection(Receiver& receiver)
{
    // Everything that rides on the connection ends before it: the stream, then the pushes, then the link.
    if (receiver.streaming) {
        endStream(receiver, true);
    }
    for (auto& push : pushes_) {
        if (push->state.deviceId == receiver.profile.deviceId && push->state.state != "stopped") {
            endPush(*push);
        }
    }
    if (!receiver.connectorId.empty()) {
        deliverEvent(SimScript::Event::Disconnected, &receiver);
        deliverEvent(SimScript::Event::DeviceRemoved, &receiver);
    }
    receiver.connectorId.clear();
    receiver.senderName.clear();
    receiver.connected = false;
    receiver.awaitingCode = false;
}

void SimHub::activatePush(Push& push)
{
    PushState& state = push.state;
    state.state = "active";
    deliverEvent(
        SimScript::Event::PusherCreated, nullptr, { { "pusherId", state.pusherId }, { "localId", state.localId } });
    // Sources are shared between pushes: started for the first user, stopped with the last.
    for (const std::string* source : { &state.asource, &state.vsource }) {
        if (!source->empty() && sourceUsers_[*source]++ == 0) {
            deliverEvent(SimScript::Event::SourceStart, nullptr, { { "source", *source } });
        }
    }
}

void SimHub::endPush(Push& push)
{
    PushState& state = push.state;
    if (state.state == "active") {
        for (const std::string* source : { &state.asource, &state.vsource }) {
            const auto users = sourceUsers_.find(*source);
            if (source->empty() || users == sourceUsers_.end()) {
                continue;
            }
            if (--users->second <= 0) {
                sourceUsers_.erase(users);
                deliverEvent(SimScript::Event::SourceStop, nullptr, { { "source", *source } });
            }
        }
    }
    state.state = "stopped";
    deliverEvent(
        SimScript::Event::PusherStopped, nullptr, { { "pusherId", state.pusherId }, { "localId", state.localId } });
}

bool SimHub::startStreamLocked(Receiver& receiver, const std::string& vtype)
{
    if (receiver.connectorId.empty()) {
        return false; // the program must know the receiver ("device"/"add") before its stream
    }
    if (receiver.streaming) {
        return true;
    }
    const std::string sinkId = "sink-" + std::to_string(receiver.profile.port) + "-" + std::to_string(nextSink_++);
    receiver.stream = std::make_shared<SimStream>(sinkId, vtype, receiver.profile.stream);
    receiver.streaming = true;
    const uint64_t generation = ++receiver.streamGeneration;
    deliverEvent(SimScript::Event::SinkCreated, &receiver, { { "sinkId", sinkId }, { "vtype", vtype } });
    const int intervalMs = receiver.profile.stream.intervalMs;
    if (intervalMs > 0) {
        const int port = receiver.profile.port;
        scheduler_.postAfter(intervalMs, [this, port, generation] { streamTick(port, generation); });
    }
    return true;
}

void SimHub::endStream(Receiver& receiver, bool tellProgram)
{
    if (tellProgram) {
        deliverEvent(SimScript::Event::SinkRemoved, &receiver, { { "sinkId", receiver.stream->sinkId() } });
    }
    receiver.streaming = false;
    ++receiver.streamGeneration;
}

void SimHub::streamTick(int port, uint64_t generation)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Each tick belongs to one stream: once it ends or restarts, older ticks fall through and stop.
        Receiver* receiver = findByPort(port);
        if (receiver == nullptr || !receiver->streaming || receiver->streamGeneration != generation) {
            return;
        }
        sendStreamItems(*receiver, 1, 1);
        scheduler_.postAfter(
            receiver->profile.stream.intervalMs, [this, port, generation] { streamTick(port, generation); });
    }
    changed();
}

void SimHub::sendStreamItems(Receiver& receiver, int videoFrames, int audioBuffers)
{
    for (int i = 0; i < videoFrames; ++i) {
        SimStream::VideoFrame frame;
        if (!receiver.stream->nextVideo(frame)) {
            break;
        }
        if (inbound_ != nullptr) {
            inbound_->deliverVideo(std::move(frame.header), std::move(frame.y), std::move(frame.u), std::move(frame.v));
        }
    }
    for (int i = 0; i < audioBuffers; ++i) {
        SimStream::AudioBuffer buffer;
        if (!receiver.stream->nextAudio(buffer)) {
            break;
        }
        if (inbound_ != nullptr) {
            inbound_->deliverAudio(std::move(buffer.header), std::move(buffer.bytes));
        }
    }
}

void SimHub::changed()
{
    {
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
    if (!scheduler_.call(locked)) {
        locked();
    }
    changed();
}

void SimHub::setReceivers(std::vector<SimReceiverProfile> profiles)
{
    script([&] {
        receivers_.clear();
        for (auto& profile : profiles) {
            addReceiverLocked(std::move(profile));
        }
    });
}

int SimHub::addReceiver(SimReceiverProfile profile)
{
    int port = 0;
    script([&] {
        port = addReceiverLocked(std::move(profile));
        Receiver* receiver = findByPort(port);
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
        Receiver* receiver = findByPort(port);
        if (receiver != nullptr) {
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
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& entry : receivers_) {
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
    const Receiver* receiver = findByPort(port);
    ReceiverState state;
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
    if (row == nullptr || !SimJson::parseObject(argumentsJson, arguments)) {
        return false;
    }
    bool sent = false;
    script([&] { sent = initiateLocked(port, *row, arguments); });
    return sent;
}

bool SimHub::initiateLocked(int port, const SimScript::Initiative& row, const rapidjson::Value& arguments)
{
    Receiver* receiver = findByPort(port);
    if (receiver == nullptr || !receiver->present || inbound_ == nullptr) {
        return false;
    }
    if ((row.gate == SimScript::Gate::Connected && !receiver->connected)
        || (row.gate == SimScript::Gate::TouchReception && !touchOn_)) {
        return false;
    }
    auto ctx = context(receiver, ++receiver->uses[&row]);
    auto& allocator = ctx.GetAllocator();
    rapidjson::Document merged(&allocator);
    if (!SimTemplate::fill(row.defaults, ctx, merged) || !merged.IsObject()) {
        return false;
    }
    for (const auto& member : arguments.GetObject()) {
        merged.RemoveMember(member.name);
        merged.AddMember(
            rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator), allocator);
    }
    ctx.AddMember("arg", static_cast<rapidjson::Value&>(merged), allocator);
    std::vector<std::string> texts;
    if (!fillAll(row.messages, ctx, texts)) {
        return false;
    }
    for (auto& text : texts) {
        inbound_->deliverText(std::move(text));
    }
    return true;
}

bool SimHub::changeControlStatus(int port, int status)
{
    return initiate(port, "control_permissions.onStatusChanged", "{\"status\":" + std::to_string(status) + "}");
}

bool SimHub::touch(int port, const std::string& kind, int x, int y, int touchId)
{
    return initiate(port, "touch_host." + kind,
        "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"touchId\":" + std::to_string(touchId)
            + "}");
}

bool SimHub::touchReceptionOn() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return touchOn_;
}

bool SimHub::leave(int port)
{
    bool left = false;
    script([&] {
        Receiver* receiver = findByPort(port);
        if (receiver == nullptr || !receiver->present) {
            return;
        }
        dropConnection(*receiver);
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
        Receiver* receiver = findByPort(port);
        started
            = inbound_ != nullptr && receiver != nullptr && receiver->present && startStreamLocked(*receiver, vtype);
    });
    return started;
}

bool SimHub::pumpStream(int port, int videoFrames, int audioBuffers)
{
    bool pumped = false;
    script([&] {
        Receiver* receiver = findByPort(port);
        if (receiver != nullptr && receiver->streaming) {
            sendStreamItems(*receiver, videoFrames, audioBuffers);
            pumped = true;
        }
    });
    return pumped;
}

bool SimHub::stopStream(int port)
{
    bool stopped = false;
    script([&] {
        Receiver* receiver = findByPort(port);
        if (receiver != nullptr && receiver->streaming) {
            endStream(*receiver, true);
            stopped = true;
        }
    });
    return stopped;
}

std::vector<SimStream::SentVideo> SimHub::sentVideo(int port) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const Receiver* receiver = findByPort(port);
    return receiver != nullptr && receiver->stream ? receiver->stream->sentVideo()
                                                   : std::vector<SimStream::SentVideo>();
}

std::vector<SimStream::SentAudio> SimHub::sentAudio(int port) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const Receiver* receiver = findByPort(port);
    return receiver != nullptr && receiver->stream ? receiver->stream->sentAudio()
                                                   : std::vector<SimStream::SentAudio>();
}

std::vector<SimHub::PushState> SimHub::pushes() const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<PushState> states;
    for (const auto& push : pushes_) {
        states.push_back(push->state);
    }
    return states;
}

std::map<std::string, int> SimHub::startedSources() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sourceUsers_;
}

int SimHub::releaseHeldPushes()
{
    int released = 0;
    script([&] {
        for (auto& push : pushes_) {
            if (push->state.state == "held") {
                activatePush(*push);
                ++released;
            }
        }
    });
    return released;
}

std::vector<SimHub::Received> SimHub::received() const
{
    std::lock_guard<std::mutex> guard(lock_);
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
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> guard(waitLock_);
            seen = version_;
        }
        if (condition()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        std::unique_lock<std::mutex> guard(waitLock_);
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
        return int(std::max<int64_t>(0, left.count()));
    };
    while (true) {
        const uint64_t seen = textsIn_.load();
        if (!scheduler_.waitIdle(remainingMs())) {
            return false;
        }
        HubInbound* inbound = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            inbound = inbound_;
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
