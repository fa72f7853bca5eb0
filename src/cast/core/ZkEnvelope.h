#pragma once

#include <cstddef>
#include <rapidjson/document.h>
#include <string>

// An incoming envelope: a JSON object with string "address", string "action" and a member "data".
// Parsing is iterative and bounded, so hostile sizes or nesting cannot exhaust memory or the stack.
class ZkEnvelope
{
public:
    static constexpr size_t kMaxTextBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    // False (and nothing kept) when the text is not an acceptable envelope.
    bool parse(const std::string& text);

    const std::string& address() const { return address_; }
    const std::string& action() const { return action_; }
    const rapidjson::Value& data() const { return *data_; }

private:
    rapidjson::Document document_;
    std::string address_;
    std::string action_;
    const rapidjson::Value* data_ = nullptr;
};
