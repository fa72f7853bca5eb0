#include "platform/hub/sim/SimHash.h"

#include <cstring>

namespace {
constexpr uint64_t kOffset = 14695981039346656037ULL;
constexpr uint64_t kPrime = 1099511628211ULL;

// FNV's constants over whole words, with a shift folding the high bits back so that word order matters.
uint64_t mix(uint64_t hash, uint64_t word)
{
    hash ^= word;
    hash *= kPrime;
    return hash ^ (hash >> 29);
}
} // namespace

uint64_t SimHash::of(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = mix(kOffset, size);
    size_t offset = 0;
    for (; offset + 8 <= size; offset += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + offset, 8);
        hash = mix(hash, word);
    }
    uint64_t tail = 0;
    for (size_t shift = 0; offset < size; ++offset, shift += 8) {
        tail |= uint64_t(bytes[offset]) << shift;
    }
    return mix(hash, tail);
}

uint64_t SimHash::combine(uint64_t seed, uint64_t value)
{
    return mix(seed, value);
}
