/*
 * Accepts an incoming text only when it fits the size and nesting limits and parses to an object
 * with string "address", string "action" and some "data". The depth scan runs before rapidjson
 * sees the text, and parsing is iterative, so deep nesting never recurses. After a successful
 * parse, data points into document_, which is why the object cannot be copied.
 */
#include "cast/core/ZkEnvelope.h"

#include <cstring>

namespace {
// The text ends at its first NUL; nesting is counted outside strings only.
bool withinLimits(const char* text, size_t length)
{
    // Brackets inside strings, including escaped quotes, are skipped so that they do not count
    // toward depth.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // For example, 65 opening brackets in a row exceed kMaxDepth and reject the text
            // before it is parsed.
            if (++depth > ZkEnvelope::kMaxDepth) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}
} // namespace

// Both allocators begin in the inline buffers, and rapidjson's pool allocator goes to the heap
// only once a buffer is used up; the parse stack starts at 1024 bytes.
ZkEnvelope::ZkEnvelope()
    : valueAllocator_(valueBuffer_, sizeof valueBuffer_)
    , parseStackAllocator_(parseStackBuffer_, sizeof parseStackBuffer_)
    , document_(&valueAllocator_, kInlineBytes / 2, &parseStackAllocator_)
{
}

bool ZkEnvelope::parse(const std::string& text)
{
    // data_ is cleared first, so a failed parse leaves nothing usable from an earlier one.
    data_ = nullptr;
    // strlen makes the text end at its first NUL, matching what the depth scan and the parser see.
    const size_t length = std::strlen(text.c_str());
    if (length > kMaxTextBytes || !withinLimits(text.c_str(), length)) {
        return false;
    }
    document_.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), length);
    if (document_.HasParseError() || !document_.IsObject()) {
        return false;
    }
    auto address = document_.FindMember("address");
    auto action = document_.FindMember("action");
    auto data = document_.FindMember("data");
    if (address == document_.MemberEnd() || !address->value.IsString() || action == document_.MemberEnd()
        || !action->value.IsString() || data == document_.MemberEnd()) {
        return false;
    }
    address_.assign(address->value.GetString());
    action_.assign(action->value.GetString());
    data_ = &data->value;
    return true;
}
