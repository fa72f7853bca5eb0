/*
 * Paints one I420 frame into caller-owned planes: a shifting luma ramp, a moving white bar, chroma
 * that varies with column, row and frame, and last the frame number on top. Every solid area goes
 * through fillRect, which clips to the plane, so the bar and the counter may run past the edges.
 */
#include "platform/hub/sim/SimFramePattern.h"

#include <algorithm>
#include <string>

namespace {
constexpr unsigned char kBlack = 16;
constexpr unsigned char kWhite = 235;
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;

// 3x5 digits, one row of three bits per entry, top row first.
constexpr unsigned char kDigits[10][kGlyphHeight] = {
    { 7, 5, 5, 5, 7 },
    { 2, 6, 2, 2, 7 },
    { 7, 1, 7, 4, 7 },
    { 7, 1, 7, 1, 7 },
    { 5, 5, 7, 1, 1 },
    { 7, 4, 7, 1, 7 },
    { 7, 4, 7, 5, 7 },
    { 7, 1, 1, 1, 1 },
    { 7, 5, 7, 5, 7 },
    { 7, 5, 7, 1, 7 },
};

// The plane is row-major with stride as both row length and clipping width; a rectangle wholly
// outside, or of zero or negative size, writes nothing.
void fillRect(std::vector<char>& plane, int stride, int rows, int x, int y, int w, int h, unsigned char value)
{
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(stride, x + w);
    const int y1 = std::min(rows, y + h);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    for (int row = y0; row < y1; ++row) {
        std::fill(plane.begin() + size_t(row) * stride + x0, plane.begin() + size_t(row) * stride + x1, char(value));
    }
}

// The frame number in white on a black box, scaled with the picture and clipped to it.
void drawCounter(uint64_t frame, int width, int height, std::vector<char>& y)
{
    const std::string digits = std::to_string(frame);
    // Cells scale with the shorter side, e.g. 1920x1080 gives scale 18, 72 pixels per digit and a
    // box 126 rows tall; anything under 120 pixels keeps scale 1.
    const int scale = std::max(1, std::min(width, height) / 60);
    const int advance = (kGlyphWidth + 1) * scale;
    fillRect(y, width, height, 0, 0, int(digits.size()) * advance + scale, (kGlyphHeight + 2) * scale, kBlack);
    for (size_t i = 0; i < digits.size(); ++i) {
        const auto& glyph = kDigits[digits[i] - '0'];
        const int left = scale + int(i) * advance;
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                // 4 >> column picks bits 4, 2 and 1 for columns 0 to 2, so the highest of the
                // three bits is the leftmost cell.
                if (glyph[row] & (4 >> column)) {
                    fillRect(y, width, height, left + column * scale, scale + row * scale, scale, scale, kWhite);
                }
            }
        }
    }
}
} // namespace

void SimFramePattern::fill(
    uint64_t frame, int width, int height, std::vector<char>& y, std::vector<char>& u, std::vector<char>& v)
{
    if (width <= 0 || height <= 0) {
        y.clear();
        u.clear();
        v.clear();
        return;
    }
    const int cw = chromaWidth(width);
    const int ch = chromaHeight(height);
    y.resize(lumaBytes(width, height));
    u.resize(chromaBytes(width, height));
    v.resize(chromaBytes(width, height));

    const int shift = int(frame % 220);
    for (int row = 0; row < height; ++row) {
        char* line = y.data() + size_t(row) * width;
        for (int column = 0; column < width; ++column) {
            // Values run from kBlack to kBlack + 219, and the ramp moves one step along the
            // diagonal each frame.
            line[column] = char(kBlack + (column + row + shift) % 220);
        }
    }
    const int barWidth = std::max(1, width / 16);
    // The bar moves 4 pixels right per frame and its start wraps modulo width, e.g. width 640
    // gives a 40-wide bar at x = 40 on frame 10; near the right edge it is cut off, not wrapped.
    fillRect(y, width, height, int((frame * 4) % uint64_t(width)), 0, barWidth, height, kWhite);

    for (int row = 0; row < ch; ++row) {
        for (int column = 0; column < cw; ++column) {
            const size_t at = size_t(row) * cw + column;
            // Both chroma planes cycle through 64 to 191, U along columns and V along rows, V
            // moving three times faster per frame.
            u[at] = char(64 + (column * 2 + int(frame)) % 128);
            v[at] = char(64 + (row * 2 + int(frame * 3)) % 128);
        }
    }
    drawCounter(frame, width, height, y);
}
