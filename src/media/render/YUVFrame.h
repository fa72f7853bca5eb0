#pragma once

#include "media/render/I420Layout.h"

#include <cstdint>
#include <cstdlib>

// One received I420 picture: three tightly packed planes and the picture size.
struct YUVFrame
{
    YUVFrame() = default;
    ~YUVFrame() { freePlanes(); }
    YUVFrame(const YUVFrame&) = delete;
    YUVFrame& operator=(const YUVFrame&) = delete;

    // Keeps the planes when the size is unchanged; false (and an empty slot) when memory runs out.
    bool resize(const I420Layout& layout)
    {
        if (y != nullptr && width == layout.width() && height == layout.height()) {
            return true;
        }
        freePlanes();
        y = static_cast<uint8_t*>(std::malloc(layout.lumaBytes()));
        u = static_cast<uint8_t*>(std::malloc(layout.chromaBytes()));
        v = static_cast<uint8_t*>(std::malloc(layout.chromaBytes()));
        if (y == nullptr || u == nullptr || v == nullptr) {
            freePlanes();
            return false;
        }
        width = layout.width();
        height = layout.height();
        return true;
    }

    // The latest-frame slot's frame: planes come with the first picture, so there is nothing to allocate up front.
    bool allocated() const { return true; }
    void clear() { freePlanes(); }

    void freePlanes()
    {
        std::free(y);
        std::free(u);
        std::free(v);
        y = u = v = nullptr;
        width = height = 0;
    }

    uint8_t* y = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
};
