#pragma once

#include "platform/hub/sim/SimScript.h"

#include <cstdint>
#include <rapidjson/document.h>
#include <string>
#include <utility>
#include <vector>

class HubInbound;
struct SimReceiver;

// What the simulated hub and its receivers say to the program: fills the script's templates from a
// receiver's context and hands the texts over. Without a program (before start, after stop) nothing is sent.
// Not locked: SimHub calls it under its own lock.
class SimOutbox
{
public:
    explicit SimOutbox(std::string address);

    void setInbound(HubInbound* inbound) { inbound_ = inbound; }
    HubInbound* inbound() const { return inbound_; }
    // The receivers' address, "${ip}" in the templates.
    const std::string& address() const { return address_; }
    // Where the receivers serve files, "${httpPort}" in the templates.
    void setHttpPort(int port) { httpPort_ = port; }

    // The template context of a receiver (or of the hub alone, for null), with "${seq}" = seq.
    rapidjson::Document context(const SimReceiver* receiver, int64_t seq = 0) const;
    void deliverTemplate(const char* templateText, rapidjson::Document& context);
    void deliverEvent(SimScript::Event event, const SimReceiver* receiver,
        const std::vector<std::pair<const char*, std::string>>& eventValues = {});
    // Sends all of them or, when one lacks what it quotes, none; false then.
    bool deliverAll(const std::vector<const char*>& templates, const rapidjson::Value& context);

private:
    std::string address_;
    HubInbound* inbound_ = nullptr;
    int httpPort_ = 0;
};
