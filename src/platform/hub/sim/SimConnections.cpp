/*
 * Turns the program's connect, disconnect and session-code messages into receiver state and the
 * events sent back. connect matches the URL's host to the outbox address and the port to a
 * receiver, then drops any older link of the same connector or receiver. It then either asks for a
 * session code or marks the receiver connected, and checkSessionCode finishes a connection left
 * waiting for its code. Every teardown goes through drop.
 */
#include "platform/hub/sim/SimConnections.h"

#include "platform/hub/sim/SimHostAddress.h"
#include "platform/hub/sim/SimJson.h"

#include <algorithm>
#include <cctype>

namespace {
// "ws://host:port/?query": the host part.
std::string hostOf(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find_first_of(":/?", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "%XX" escapes back to their bytes; anything malformed stays as it is.
std::string percentDecoded(const std::string& text)
{
    // A percent sign needs two hex digits after it, so "a%20b" becomes "a b" while a trailing "%4"
    // is copied unchanged; '+' stays '+'.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Gives the undecoded value of the first &-separated pair whose name equals key exactly. It is
// empty when there is no query or no such pair, and a pair without '=' never matches.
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
} // namespace

SimConnections::SimConnections(SimOutbox& outbox, SimReceivers& receivers, SimStreams& streams, SimPushes& pushes)
    : outbox_(outbox)
    , receivers_(receivers)
    , streams_(streams)
    , pushes_(pushes)
{
}

void SimConnections::connect(const rapidjson::Value& data)
{
    std::string id;
    if (!SimJson::getString(data, "id", id)) {
        return;
    }
    const std::string url = SimJson::stringOr(data, "url", "");
    int port = 0;
    SimJson::getInt(data, "port", port);
    const std::string host = hostOf(url);
    const std::string& address = outbox_.address();
    // The loopback fallback address also accepts the name localhost; any other host must equal the
    // outbox address exactly as text.
    const bool here = host == address || (address == SimHostAddress::kFallback && host == "localhost");
    SimReceiver* receiver = here ? receivers_.byPort(port) : nullptr;
    if (receiver == nullptr || !receiver->present) {
        outbox_.deliverEvent(SimScript::Event::ConnectFailed, nullptr, { { "id", id } });
        return;
    }
    // One connection per receiver and per connector: a new one replaces the old.
    if (SimReceiver* previous = receivers_.byConnector(id)) {
        drop(*previous);
    }
    if (!receiver->connectorId.empty()) {
        drop(*receiver);
    }
    receiver->connectorId = id;
    receiver->senderName = percentDecoded(queryValue(url, "name"));
    outbox_.deliverEvent(SimScript::Event::DeviceAdded, receiver);
    outbox_.deliverEvent(SimScript::Event::CreateSuccess, receiver);
    // A receiver with a session code stays awaitingCode and unconnected until checkSessionCode
    // sees the matching code.
    if (!receiver->profile.sessionCode.empty()) {
        receiver->awaitingCode = true;
        outbox_.deliverEvent(SimScript::Event::NeedSessionCode, receiver);
        return;
    }
    receiver->connected = true;
    outbox_.deliverEvent(SimScript::Event::Connected, receiver);
}

void SimConnections::disconnect(const rapidjson::Value& data)
{
    std::string id;
    if (!SimJson::getString(data, "id", id)) {
        return;
    }
    if (SimReceiver* receiver = receivers_.byConnector(id)) {
        drop(*receiver);
    }
}

void SimConnections::checkSessionCode(const rapidjson::Value& data)
{
    std::string code;
    std::string deviceId;
    if (!SimJson::getString(data, "SSID", code) || !SimJson::getString(data, "deviceId", deviceId)) {
        return;
    }
    // Until the right code comes the receiver is known to the program ("device"/"add") but takes no requests.
    SimReceiver* receiver = receivers_.byDeviceId(deviceId);
    // A code for an unknown receiver, or for one not waiting for a code, is ignored.
    if (receiver == nullptr || !receiver->awaitingCode) {
        return;
    }
    if (code != receiver->profile.sessionCode) {
        outbox_.deliverEvent(SimScript::Event::NeedSessionCode, receiver); // asks again
        return;
    }
    receiver->awaitingCode = false;
    receiver->connected = true;
    outbox_.deliverEvent(SimScript::Event::Connected, receiver);
}

void SimConnections::drop(SimReceiver& receiver)
{
    // Everything that rides on the connection ends before it: the stream, then the pushes, then the link.
    if (receiver.streaming) {
        streams_.end(receiver, true);
    }
    pushes_.endFor(receiver.profile.deviceId);
    // Only an attached connector is told of the end, so dropping a never-connected receiver resets
    // its fields without events.
    if (!receiver.connectorId.empty()) {
        outbox_.deliverEvent(SimScript::Event::Disconnected, &receiver);
        outbox_.deliverEvent(SimScript::Event::DeviceRemoved, &receiver);
    }
    receiver.connectorId.clear();
    receiver.senderName.clear();
    receiver.connected = false;
    receiver.awaitingCode = false;
}
