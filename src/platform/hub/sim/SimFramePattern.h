#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The simulated receiver's picture: a moving I420 test pattern (diagonal ramp, a sweeping bar, shifting
// chroma) with the frame number drawn in the top-left corner. Deterministic in (frame, width, height), so a
// test can regenerate any frame. Chroma planes are ceil(w/2) x ceil(h/2), so odd sizes are exact.
class SimFramePattern
{
public:
    static int chromaWidth(int width) { return (width + 1) / 2; }
    static int chromaHeight(int height) { return (height + 1) / 2; }
    static size_t lumaBytes(int width, int height) { return size_t(width) * size_t(height); }
    static size_t chromaBytes(int width, int height) { return size_t(chromaWidth(width)) * chromaHeight(height); }

    // Resizes the planes to the frame's exact sizes and paints frame `frame`.
    static void fill(
        uint64_t frame, int width, int height, std::vector<char>& y, std::vector<char>& u, std::vector<char>& v);
};
