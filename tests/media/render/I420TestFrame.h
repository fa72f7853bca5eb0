/*
 * Builds I420 test frames: the luma plane holds one byte per pixel, and each chroma sample takes
 * the colour under an even luma column. Plane sizes come from I420Layout. fromRgb picks the YUV
 * triple for an RGB colour, bars and solid fill the planes, and shaded predicts the RGB the
 * renderer draws for a triple, so tests can compare grabbed pixels with it. PrintTo lets gtest
 * print a QSize as "WxH".
 */
#pragma once

#include "media/render/I420Layout.h"

#include <QColor>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

// Test pictures built directly as I420 planes (chroma ceil(w/2) x ceil(h/2)), and the colour the renderer's
// shader should make of each YUV triple.
struct I420TestFrame
{
    struct Yuv
    {
        uint8_t y;
        uint8_t u;
        uint8_t v;
    };

    int width = 0;
    int height = 0;
    std::vector<char> y;
    std::vector<char> u;
    std::vector<char> v;

    // Limited-range BT.709, the inverse of the shader's matrix.
    static Yuv fromRgb(int r, int g, int b)
    {
        const double R = r / 255.0;
        const double G = g / 255.0;
        const double B = b / 255.0;
        const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
        const double U = (B - Y) / 1.8556;
        const double V = (R - Y) / 1.5748;
        // Each component is rounded and then clamped to 0..255, so out-of-range values saturate
        // instead of wrapping.
        auto q = [](double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); };
        // Y spans 16..235 and U and V centre on 128 with a swing of 112. For example, white has Y
        // 1 and U = V = 0, giving (235, 128, 128).
        return { q(16 + 219 * Y), q(128 + 224 * U), q(128 + 224 * V) };
    }

    // What the fragment shader computes for one triple.
    static QColor shaded(const Yuv& s)
    {
        const double Y = s.y / 255.0 - 0.0625;
        const double U = s.u / 255.0 - 0.5;
        const double V = s.v / 255.0 - 0.5;
        // Channels are clamped to 0..1 before scaling, so an over-bright or negative result
        // becomes 255 or 0.
        auto c = [](double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
        return QColor(c(1.164 * Y + 1.792 * V), c(1.164 * Y - 0.213 * U - 0.534 * V), c(1.164 * Y + 2.114 * U));
    }

    // Vertical bars of equal width (the last takes the remainder).
    static I420TestFrame bars(int width, int height, const std::vector<Yuv>& colours)
    {
        I420TestFrame frame;
        frame.width = width;
        frame.height = height;
        const auto layout = *I420Layout::fromSize(width, height);
        frame.y.resize(layout.lumaBytes());
        frame.u.resize(layout.chromaBytes());
        frame.v.resize(layout.chromaBytes());
        // The bar width is rounded down, and barAt clamps the index to the last colour. For
        // example, 10 px with 3 colours gives bars 3 wide, and columns 6 to 9 all take the last
        // colour.
        const int barWidth = width / int(colours.size());
        auto barAt = [&](int x) { return colours[std::min<size_t>(x / barWidth, colours.size() - 1)]; };
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                frame.y[size_t(r) * width + c] = char(barAt(c).y);
            }
        }
        for (int r = 0; r < layout.chromaHeight(); ++r) {
            for (int c = 0; c < layout.chromaWidth(); ++c) {
                // Each chroma sample takes the colour at luma column 2c, clamped to the last
                // column when the width is odd.
                const Yuv s = barAt(std::min(2 * c, width - 1));
                frame.u[size_t(r) * layout.chromaWidth() + c] = char(s.u);
                frame.v[size_t(r) * layout.chromaWidth() + c] = char(s.v);
            }
        }
        return frame;
    }

    static I420TestFrame solid(int width, int height, const Yuv& colour) { return bars(width, height, { colour }); }
};

inline void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << "x" << size.height();
}
