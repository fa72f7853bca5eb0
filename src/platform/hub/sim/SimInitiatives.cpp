#include "platform/hub/sim/SimInitiatives.h"

#include "platform/hub/sim/SimTemplate.h"

SimInitiatives::SimInitiatives(SimOutbox& outbox)
    : outbox_(outbox)
{
}

bool SimInitiatives::run(SimReceiver& receiver, const SimScript::Initiative& row, const rapidjson::Value& arguments)
{
    if (!receiver.present || outbox_.inbound() == nullptr) {
        return false;
    }
    if ((row.gate == SimScript::Gate::Connected && !receiver.connected)
        || (row.gate == SimScript::Gate::TouchReception && !touchOn_)) {
        return false;
    }
    auto ctx = outbox_.context(&receiver, ++receiver.uses[&row]);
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
    return outbox_.deliverAll(row.messages, ctx);
}
