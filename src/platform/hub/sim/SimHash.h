#pragma once

#include <cstddef>
#include <cstdint>

// The digest the simulated receiver keeps of every buffer; tests compute the same over what they got.
// A 64-bit multiply-xor hash over 8-byte words (fast enough for full video frames), not a secure one.
class SimHash
{
public:
    static uint64_t of(const void* data, size_t size);
    static uint64_t combine(uint64_t seed, uint64_t value);
};
