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
    // Every text is parsed once on its way to the processors; an envelope of usual size never touches the heap.
    static constexpr size_t kInlineBytes = 2048;

    ZkEnvelope();
    // The document points into this object.
    ZkEnvelope(const ZkEnvelope&) = delete;
    ZkEnvelope& operator=(const ZkEnvelope&) = delete;

    // False (and nothing kept) when the text is not an acceptable envelope.
    bool parse(const std::string& text);

    const std::string& address() const { return address_; }
    const std::string& action() const { return action_; }
    const rapidjson::Value& data() const { return *data_; }

private:
    using Allocator = rapidjson::MemoryPoolAllocator<>;
    using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator, Allocator>;

    alignas(std::max_align_t) char valueBuffer_[kInlineBytes];
    alignas(std::max_align_t) char parseStackBuffer_[kInlineBytes];
    Allocator valueAllocator_;
    Allocator parseStackAllocator_;
    Document document_;
    std::string address_;
    std::string action_;
    const rapidjson::Value* data_ = nullptr;
};
