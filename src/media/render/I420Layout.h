#pragma once

#include <cstddef>
#include <optional>

// Plane sizes of a tightly packed I420 picture. Chroma planes are ceil(w/2) x ceil(h/2), so odd sizes keep
// their last column and row of colour. Sizes come from the receiver and are checked before anything is sized.
class I420Layout
{
public:
    static constexpr int kMaxSide = 8192;

    // Empty unless 1 <= width, height <= kMaxSide.
    static std::optional<I420Layout> fromSize(int width, int height)
    {
        if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
            return std::nullopt;
        }
        return I420Layout(width, height);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int chromaWidth() const { return (width_ + 1) / 2; }
    int chromaHeight() const { return (height_ + 1) / 2; }
    size_t lumaBytes() const { return size_t(width_) * size_t(height_); }
    size_t chromaBytes() const { return size_t(chromaWidth()) * size_t(chromaHeight()); }
    size_t totalBytes() const { return lumaBytes() + 2 * chromaBytes(); }

private:
    I420Layout(int width, int height)
        : width_(width)
        , height_(height)
    {
    }

    int width_ = 0;
    int height_ = 0;
};
