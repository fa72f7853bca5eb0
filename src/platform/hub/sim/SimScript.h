#pragma once

#include "platform/hub/sim/SimReceiverProfile.h"

#include <string>
#include <vector>

// The simulated receivers' script, as data: the kinds of receiver, the hub library's own event messages,
// how a receiver answers what the program asks of it, and what it may do of its own accord. Every message is
// a template (SimTemplate) filled from a context that holds the receiver's fields (deviceId, name, ip, port,
// sn, type, platform, serviceType, connId, seq; httpPort: the port of SimHttpServer), the incoming request's data
// ("in"), a test's arguments ("arg") and the hub event's own values ("event"). A new kind, answer or initiative is one
// row.
class SimScript
{
public:
    static constexpr const char* kDefaultAnswer = "accept";

    struct Kind
    {
        const char* name;
        int deviceType;
        const char* platform;
        const char* defaultName;
        const char* serviceType;
    };

    // The hub library's own reports, sent by the simulated hub's plumbing.
    enum class Event {
        Searched,
        DeviceAdded,
        CreateSuccess,
        Connected,
        ConnectFailed,
        Disconnected,
        DeviceRemoved,
        NeedSessionCode,
        Decoded,
        PusherCreated,
        PusherStopped,
        SourceStart,
        SourceStop,
        SinkCreated,
        SinkRemoved,
    };

    // What a receiver does besides answering. An invited push sends the screen when "vsource" asks for it,
    // else the camera.
    enum class Effect { None, StartScreenStream, StartInvitedStream };

    // A receiver's answer to a request that reached it: wrapped for it ("device"/"sendmessage"), or sent to
    // the hub naming it in the data member `targetKey`. `question` names the receiver's scripted choice
    // (SimReceiverProfile::answers); the row applies when the receiver's answer is `answer`. Rows without a
    // question always apply. A choice no row names (for example "silent") answers nothing.
    struct Reply
    {
        const char* address;
        const char* action;
        const char* targetKey;
        const char* question;
        const char* answer;
        std::vector<const char*> messages;
        Effect effect;
    };

    enum class Gate { Always, Connected, TouchReception };

    // Something a receiver does of its own accord, started by a test (SimHub::initiate). `defaults` is the
    // argument object used where a test gives none; it may itself hold placeholders.
    struct Initiative
    {
        const char* name;
        Gate gate;
        const char* defaults;
        std::vector<const char*> messages;
    };

    // A named sequence of initiatives a receiver plays, each step after the previous one by its delay and
    // gated like its initiative (SimHub::play, SimReceiverProfile::playOnConnected).
    struct Step
    {
        int delayMs;
        const char* initiative;
        const char* arguments;
    };
    struct Sequence
    {
        const char* name;
        std::vector<Step> steps;
    };

    static const Kind* kind(const std::string& name);
    static const char* event(Event event);
    static const std::vector<Reply>& replies();
    static const Initiative* initiative(const std::string& name);
    static std::vector<std::string> initiativeNames();
    static const Sequence* sequence(const std::string& name);
    // The receivers the program meets when nobody set any: what a person running it with the simulator sees.
    static std::vector<SimReceiverProfile> defaultReceivers();
};
