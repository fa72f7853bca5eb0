/*
 * Runs one receiver-initiated row of the script. It first checks that the receiver is present,
 * that a program is listening and that the row's gate is open. It then fills the row's defaults
 * into an object, lays the caller's arguments over them and sends every message of the row with
 * that object quoted as "arg". Touch rows have "x" and "y" rescaled from window to view size
 * before sending.
 */
#include "platform/hub/sim/SimInitiatives.h"

#include "platform/hub/sim/SimTemplate.h"

#include <cmath>
#include <cstdint>

namespace {

// Rounds value × view / window to the nearest integer. For example, x 300 with view 1280 and
// window 1920 becomes 200. A missing member, a non-integer member or a non-positive size leaves
// the value as it is.
void scaleTouch(rapidjson::Value& arguments, const char* key, int view, int window)
{
    const auto member = arguments.FindMember(key);
    if (view <= 0 || window <= 0 || member == arguments.MemberEnd() || !member->value.IsInt64()) {
        return;
    }
    member->value.SetInt64(int64_t(std::llround(double(member->value.GetInt64()) * view / window)));
}

} // namespace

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
    // The use count goes up before the context is built, so the first run of a row for a receiver
    // sees ${seq} 1.
    auto ctx = outbox_.context(&receiver, ++receiver.uses[&row]);
    auto& allocator = ctx.GetAllocator();
    // merged uses ctx's allocator, so its strings stay alive once it is moved into ctx below.
    rapidjson::Document merged(&allocator);
    if (!SimTemplate::fill(row.defaults, ctx, merged) || !merged.IsObject()) {
        return false;
    }
    // arguments must be an object. Each member is removed before it is added, because AddMember
    // alone would leave a duplicate key.
    for (const auto& member : arguments.GetObject()) {
        merged.RemoveMember(member.name);
        merged.AddMember(
            rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator), allocator);
    }
    // Scaling comes after the merge, so it applies to defaults and arguments alike.
    if (row.gate == SimScript::Gate::TouchReception) {
        scaleTouch(merged, "x", viewWidth_, windowWidth_);
        scaleTouch(merged, "y", viewHeight_, windowHeight_);
    }
    ctx.AddMember("arg", static_cast<rapidjson::Value&>(merged), allocator);
    return outbox_.deliverAll(row.messages, ctx);
}

void SimInitiatives::setTouchScale(int viewWidth, int viewHeight, int windowWidth, int windowHeight)
{
    viewWidth_ = viewWidth;
    viewHeight_ = viewHeight;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
}
