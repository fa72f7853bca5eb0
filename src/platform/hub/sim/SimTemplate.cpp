#include "platform/hub/sim/SimTemplate.h"

#include "platform/hub/sim/SimJson.h"

#include <cstdlib>

namespace {
using Allocator = rapidjson::Document::AllocatorType;

const rapidjson::Value* resolve(const rapidjson::Value& context, const std::string& path)
{
    const rapidjson::Value* node = &context;
    size_t start = 0;
    while (node != nullptr && start <= path.size()) {
        const size_t end = path.find('.', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (node->IsObject()) {
            const auto member = node->FindMember(part.c_str());
            node = member == node->MemberEnd() ? nullptr : &member->value;
        } else if (node->IsArray() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos) {
            const auto index = std::strtoul(part.c_str(), nullptr, 10);
            node = index < node->Size() ? &(*node)[rapidjson::SizeType(index)] : nullptr;
        } else {
            node = nullptr;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return node;
}

// One placeholder's body: a path and an optional filter.
bool lookUp(const rapidjson::Value& context, const std::string& body, rapidjson::Value& out, Allocator& allocator)
{
    const size_t bar = body.find('|');
    const std::string path = body.substr(0, bar);
    const rapidjson::Value* found = resolve(context, path);
    if (found == nullptr) {
        return false;
    }
    if (bar == std::string::npos) {
        out.CopyFrom(*found, allocator);
        return true;
    }
    if (body.substr(bar + 1) != "basename" || !found->IsString()) {
        return false;
    }
    const std::string text(found->GetString(), found->GetStringLength());
    const size_t slash = text.find_last_of('/');
    const std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    out.SetString(base.c_str(), rapidjson::SizeType(base.size()), allocator);
    return true;
}

bool asText(const rapidjson::Value& value, std::string& out)
{
    if (value.IsString()) {
        out.assign(value.GetString(), value.GetStringLength());
        return true;
    }
    if (value.IsNumber() || value.IsBool()) {
        out = SimJson::write(value);
        return true;
    }
    return false;
}

bool fillString(const std::string& text, const rapidjson::Value& context, rapidjson::Value& out, Allocator& allocator)
{
    const size_t first = text.find("${");
    if (first == std::string::npos) {
        out.SetString(text.c_str(), rapidjson::SizeType(text.size()), allocator);
        return true;
    }
    // A string that is one placeholder and nothing else takes the value itself, so numbers stay numbers.
    const size_t firstEnd = text.find('}', first);
    if (first == 0 && firstEnd == text.size() - 1) {
        return lookUp(context, text.substr(2, firstEnd - 2), out, allocator);
    }
    std::string result;
    size_t position = 0;
    while (position < text.size()) {
        const size_t open = text.find("${", position);
        if (open == std::string::npos) {
            result += text.substr(position);
            break;
        }
        const size_t close = text.find('}', open);
        if (close == std::string::npos) {
            return false;
        }
        result += text.substr(position, open - position);
        rapidjson::Value value;
        std::string piece;
        if (!lookUp(context, text.substr(open + 2, close - open - 2), value, allocator) || !asText(value, piece)) {
            return false;
        }
        result += piece;
        position = close + 1;
    }
    out.SetString(result.c_str(), rapidjson::SizeType(result.size()), allocator);
    return true;
}

bool fillValue(const rapidjson::Value& in, const rapidjson::Value& context, rapidjson::Value& out, Allocator& allocator)
{
    if (in.IsString()) {
        return fillString(std::string(in.GetString(), in.GetStringLength()), context, out, allocator);
    }
    if (in.IsObject()) {
        out.SetObject();
        for (const auto& member : in.GetObject()) {
            rapidjson::Value value;
            if (!fillValue(member.value, context, value, allocator)) {
                return false;
            }
            out.AddMember(rapidjson::Value(member.name, allocator), value, allocator);
        }
        return true;
    }
    if (in.IsArray()) {
        out.SetArray();
        for (const auto& element : in.GetArray()) {
            rapidjson::Value value;
            if (!fillValue(element, context, value, allocator)) {
                return false;
            }
            out.PushBack(value, allocator);
        }
        return true;
    }
    out.CopyFrom(in, allocator);
    return true;
}
} // namespace

bool SimTemplate::fill(const char* templateText, const rapidjson::Value& context, rapidjson::Document& out)
{
    rapidjson::Document parsed;
    parsed.Parse(templateText);
    if (parsed.HasParseError()) {
        return false;
    }
    rapidjson::Value filled;
    if (!fillValue(parsed, context, filled, out.GetAllocator())) {
        return false;
    }
    static_cast<rapidjson::Value&>(out) = filled;
    return true;
}

bool SimTemplate::fill(const char* templateText, const rapidjson::Value& context, std::string& out)
{
    rapidjson::Document filled;
    if (!fill(templateText, context, filled)) {
        return false;
    }
    out = SimJson::write(filled);
    return true;
}
