/*
 * Turns script templates into texts for the program. context() builds the variables a template may
 * quote: the hub address and, for a given receiver, its profile, kind, connector and sequence
 * number. deliverTemplate and deliverEvent fill one template each. deliverAll fills a whole batch
 * first and sends only when every one filled. Nothing reaches the program while no inbound is set.
 */
#include "platform/hub/sim/SimOutbox.h"

#include "platform/hub/HubInbound.h"
#include "platform/hub/sim/SimReceiver.h"
#include "platform/hub/sim/SimTemplate.h"

namespace {
// Key and value are copied into the document's allocator, so the caller's strings may go away
// afterwards.
void addString(rapidjson::Document& document, const char* key, const std::string& value)
{
    auto& allocator = document.GetAllocator();
    document.AddMember(rapidjson::Value(key, allocator),
        rapidjson::Value(value.c_str(), rapidjson::SizeType(value.size()), allocator), allocator);
}
} // namespace

SimOutbox::SimOutbox(std::string address)
    : address_(std::move(address))
{
}

rapidjson::Document SimOutbox::context(const SimReceiver* receiver, int64_t seq) const
{
    // With a null receiver only "ip" is set, so a template quoting receiver fields fails to fill.
    rapidjson::Document ctx(rapidjson::kObjectType);
    auto& allocator = ctx.GetAllocator();
    addString(ctx, "ip", address_);
    if (receiver != nullptr) {
        addString(ctx, "deviceId", receiver->profile.deviceId);
        addString(ctx, "name", receiver->profile.name);
        addString(ctx, "sn", receiver->profile.sn);
        // The receiver must have kind set; it is dereferenced here without a check.
        addString(ctx, "platform", receiver->kind->platform);
        addString(ctx, "serviceType", receiver->kind->serviceType);
        addString(ctx, "connId", receiver->connectorId);
        ctx.AddMember("port", receiver->profile.port, allocator);
        ctx.AddMember("type", receiver->kind->deviceType, allocator);
        // httpPort stays 0 until setHttpPort is called.
        ctx.AddMember("httpPort", httpPort_, allocator);
        ctx.AddMember("seq", seq, allocator);
    }
    return ctx;
}

void SimOutbox::deliverTemplate(const char* templateText, rapidjson::Document& ctx)
{
    std::string text;
    // A template that fails to fill is dropped without a report.
    if (SimTemplate::fill(templateText, ctx, text) && inbound_ != nullptr) {
        inbound_->deliverText(std::move(text));
    }
}

void SimOutbox::deliverEvent(SimScript::Event event, const SimReceiver* receiver,
    const std::vector<std::pair<const char*, std::string>>& eventValues)
{
    auto ctx = context(receiver);
    // values shares ctx's allocator so it can be moved into ctx below without its strings going
    // stale.
    rapidjson::Document values(rapidjson::kObjectType, &ctx.GetAllocator());
    for (const auto& value : eventValues) {
        addString(values, value.first, value.second);
    }
    ctx.AddMember("event", static_cast<rapidjson::Value&>(values), ctx.GetAllocator());
    deliverTemplate(SimScript::event(event), ctx);
}

bool SimOutbox::deliverAll(const std::vector<const char*>& templates, const rapidjson::Value& context)
{
    // Filling everything before sending anything is what makes a failure in the third template
    // send none of the first two.
    std::vector<std::string> texts;
    for (const char* text : templates) {
        std::string filled;
        if (!SimTemplate::fill(text, context, filled)) {
            return false;
        }
        texts.push_back(std::move(filled));
    }
    // inbound_ is checked for each text, so with no program the filled texts are simply discarded.
    for (auto& text : texts) {
        if (inbound_ != nullptr) {
            inbound_->deliverText(std::move(text));
        }
    }
    return true;
}
