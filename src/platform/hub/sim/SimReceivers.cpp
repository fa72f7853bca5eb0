/*
 * Keeps the simulated receivers keyed by port, each owned through a unique pointer. add() checks
 * the kind, then picks or checks the port and fills in a missing name, device id and serial from
 * it. It returns the port, or 0 on failure. The lookups scan the map in port order and return the
 * first match.
 */
#include "platform/hub/sim/SimReceivers.h"

int SimReceivers::add(SimReceiverProfile profile)
{
    const SimScript::Kind* kind = SimScript::kind(profile.kind);
    if (kind == nullptr) {
        return 0;
    }
    // Auto-picking skips every port in the map, including receivers no longer present. With
    // kFirstPort and the port after it taken, the receiver gets the one after that.
    if (profile.port == 0) {
        profile.port = kFirstPort;
        while (receivers_.count(profile.port) != 0) {
            ++profile.port;
        }
    }
    const auto existing = receivers_.find(profile.port);
    // An explicit port may reuse the slot of a receiver that is no longer present, replacing it; a
    // present one blocks the add.
    if (profile.port <= 0 || profile.port > 65535 || (existing != receivers_.end() && existing->second->present)) {
        return 0;
    }
    const std::string port = std::to_string(profile.port);
    if (profile.name.empty()) {
        // For port 9000 this gives the kind's default name followed by " 9000", device id
        // "sim-9000" and serial "SIMSN9000".
        profile.name = std::string(kind->defaultName) + " " + port;
    }
    if (profile.deviceId.empty()) {
        profile.deviceId = "sim-" + port;
    }
    if (profile.sn.empty()) {
        profile.sn = "SIMSN" + port;
    }
    auto receiver = std::make_unique<SimReceiver>();
    receiver->profile = std::move(profile);
    receiver->kind = kind;
    // The port is read before receiver is moved into the map.
    const int result = receiver->profile.port;
    receivers_[result] = std::move(receiver);
    return result;
}

SimReceiver* SimReceivers::byPort(int port)
{
    const auto found = receivers_.find(port);
    return found == receivers_.end() ? nullptr : found->second.get();
}

const SimReceiver* SimReceivers::byPort(int port) const
{
    const auto found = receivers_.find(port);
    return found == receivers_.end() ? nullptr : found->second.get();
}

SimReceiver* SimReceivers::byDeviceId(const std::string& deviceId)
{
    // Absent receivers match too. With duplicate device ids, the lowest port wins.
    for (auto& entry : receivers_) {
        if (entry.second->profile.deviceId == deviceId) {
            return entry.second.get();
        }
    }
    return nullptr;
}

SimReceiver* SimReceivers::byConnector(const std::string& connectorId)
{
    for (auto& entry : receivers_) {
        // An empty connector id never matches, so receivers that are not connected are never
        // returned.
        if (!connectorId.empty() && entry.second->connectorId == connectorId) {
            return entry.second.get();
        }
    }
    return nullptr;
}

SimReceiver* SimReceivers::byDecodeCode(const std::string& code)
{
    for (auto& entry : receivers_) {
        // Only present receivers answer a decode code.
        if (entry.second->present && entry.second->profile.decodeCode == code) {
            return entry.second.get();
        }
    }
    return nullptr;
}

SimReceiver* SimReceivers::byJoinCode(const std::string& code)
{
    for (auto& entry : receivers_) {
        // An empty code matches no receiver.
        if (entry.second->present && !code.empty() && entry.second->profile.joinCode == code) {
            return entry.second.get();
        }
    }
    return nullptr;
}
