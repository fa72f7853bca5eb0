#include "platform/hub/sim/SimPushes.h"

#include "platform/hub/sim/SimJson.h"

SimPushes::SimPushes(SimOutbox& outbox, SimReceivers& receivers)
    : outbox_(outbox)
    , receivers_(receivers)
{
}

void SimPushes::request(const rapidjson::Value& data)
{
    Push push;
    push.asource = SimJson::stringOr(data, "asource", "");
    push.vsource = SimJson::stringOr(data, "vsource", "");
    push.deviceId = SimJson::stringOr(data, "deviceId", "");
    push.localId = SimJson::stringOr(data, "localId", "");
    const SimReceiver* receiver = receivers_.byDeviceId(push.deviceId);
    if (receiver == nullptr || !receiver->connected) {
        outbox_.deliverEvent(
            SimScript::Event::PusherStopped, nullptr, { { "pusherId", "" }, { "localId", push.localId } });
        return;
    }
    push.pusherId = "pusher-" + std::to_string(nextPusher_++);
    // A receiver set up to hold pushes confirms them only when a test releases them: the window in which the
    // program may stop a push it has not yet seen confirmed.
    if (!receiver->profile.holdPushes) {
        activate(push);
    }
    pushes_.push_back(std::move(push));
}

void SimPushes::stop(const rapidjson::Value& data)
{
    const std::string pusherId = SimJson::stringOr(data, "pusherId", "");
    const std::string localId = SimJson::stringOr(data, "localId", "");
    // Only a push that exists can be stopped: a stop that arrives while a push is still being set up is lost,
    // and the push then starts anyway once it is ready.
    for (auto& push : pushes_) {
        if (push.state != SimPushState::Active) {
            continue;
        }
        if ((!pusherId.empty() && push.pusherId == pusherId)
            || (pusherId.empty() && !localId.empty() && push.localId == localId)) {
            end(push);
            return;
        }
    }
}

void SimPushes::endFor(const std::string& deviceId)
{
    for (auto& push : pushes_) {
        if (push.deviceId == deviceId && push.state != SimPushState::Stopped) {
            end(push);
        }
    }
}

int SimPushes::releaseHeld()
{
    int released = 0;
    for (auto& push : pushes_) {
        if (push.state == SimPushState::Held) {
            activate(push);
            ++released;
        }
    }
    return released;
}

std::vector<SimPushes::Push> SimPushes::all() const
{
    return pushes_;
}

void SimPushes::activate(Push& push)
{
    push.state = SimPushState::Active;
    outbox_.deliverEvent(
        SimScript::Event::PusherCreated, nullptr, { { "pusherId", push.pusherId }, { "localId", push.localId } });
    for (const std::string* source : { &push.asource, &push.vsource }) {
        if (!source->empty() && sourceUsers_[*source]++ == 0) {
            outbox_.deliverEvent(SimScript::Event::SourceStart, nullptr, { { "source", *source } });
        }
    }
}

void SimPushes::end(Push& push)
{
    if (push.state == SimPushState::Active) {
        for (const std::string* source : { &push.asource, &push.vsource }) {
            const auto users = sourceUsers_.find(*source);
            if (source->empty() || users == sourceUsers_.end()) {
                continue;
            }
            if (--users->second <= 0) {
                sourceUsers_.erase(users);
                outbox_.deliverEvent(SimScript::Event::SourceStop, nullptr, { { "source", *source } });
            }
        }
    }
    push.state = SimPushState::Stopped;
    outbox_.deliverEvent(
        SimScript::Event::PusherStopped, nullptr, { { "pusherId", push.pusherId }, { "localId", push.localId } });
}
