#include "media/capture/FrameConverter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

namespace {
// The build may ask for this loop once per vector width (see media/CMakeLists.txt); the processor picks at run time.
#ifndef OSTREVA_VECTOR_CLONES
#define OSTREVA_VECTOR_CLONES
#endif

// Reorders a padded format to RGBA and makes it opaque in the same pass: the frame is read and written once.
// In place is allowed. Byte k of a pixel is bits 8k..8k+7 of its little-endian word.
OSTREVA_VECTOR_CLONES
void opaqueRows(const uint8_t* source, int sourceStride, uint8_t* target, int targetStride, int width, int height,
    int redShift, int greenShift, int blueShift)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<ptrdiff_t>(y) * sourceStride;
        uint8_t* out = target + static_cast<ptrdiff_t>(y) * targetStride;
        // Each pixel is read before it is written, so working in place carries nothing between pixels.
#pragma GCC ivdep
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, in + 4 * x, sizeof pixel);
            const uint32_t rgba = ((pixel >> redShift) & 0xFFu) | (((pixel >> greenShift) & 0xFFu) << 8)
                | (((pixel >> blueShift) & 0xFFu) << 16) | 0xFF000000u;
            std::memcpy(out + 4 * x, &rgba, sizeof rgba);
        }
    }
}

// Where R, G, B and A (or the unused byte) sit inside one pixel, for the packed formats libyuv can reorder.
struct PackedLayout
{
    AVPixelFormat format;
    std::array<uint8_t, 4> rgbaOffsets;
    bool opaque; // the fourth byte is padding, not alpha
};

constexpr PackedLayout kPackedLayouts[] = {
    { AV_PIX_FMT_BGR0, { 2, 1, 0, 3 }, true },
    { AV_PIX_FMT_BGRA, { 2, 1, 0, 3 }, false },
    { AV_PIX_FMT_RGB0, { 0, 1, 2, 3 }, true },
    { AV_PIX_FMT_RGBA, { 0, 1, 2, 3 }, false },
    { AV_PIX_FMT_0RGB, { 1, 2, 3, 0 }, true },
    { AV_PIX_FMT_ARGB, { 1, 2, 3, 0 }, false },
    { AV_PIX_FMT_0BGR, { 3, 2, 1, 0 }, true },
    { AV_PIX_FMT_ABGR, { 3, 2, 1, 0 }, false },
};

const PackedLayout* packedLayout(int format)
{
    for (const auto& layout : kPackedLayouts) {
        if (layout.format == format) {
            return &layout;
        }
    }
    return nullptr;
}
} // namespace

void FrameConverter::targetSize(int frontWidth, int frontHeight, bool extended, int* targetWidth, int* targetHeight)
{
    *targetWidth = frontWidth;
    *targetHeight = frontHeight;
    if (extended || static_cast<int64_t>(frontWidth) * frontHeight <= kMaxStreamPixels) {
        return;
    }
    // Single precision on purpose: the announced sizes follow from it.
    const float scale = std::min(static_cast<float>(kMaxStreamWidth) / static_cast<float>(frontWidth),
        static_cast<float>(kMaxStreamHeight) / static_cast<float>(frontHeight));
    const int width = static_cast<int>(scale * static_cast<float>(frontWidth));
    *targetWidth = (width + kWidthMultiple - 1) / kWidthMultiple * kWidthMultiple;
    *targetHeight = static_cast<int>(scale * static_cast<float>(frontHeight));
}

FrameConverter::FrameConverter(Path path)
    : path_(path)
{
}

FrameConverter::~FrameConverter()
{
    sws_freeContext(scaler_);
}

const uint8_t* FrameConverter::convert(const AVFrame* frame, int targetWidth, int targetHeight)
{
    if (!frame || !frame->data[0] || frame->width <= 0 || frame->height <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight) * kBytesPerPixel;
    if (image_.size() != bytes) {
        image_.assign(bytes, 0);
    }
    lastFast_ = path_ == Path::Auto && convertFast(frame, targetWidth, targetHeight);
    if (!lastFast_ && !convertWithScaler(frame, targetWidth, targetHeight)) {
        return nullptr;
    }
    return image_.data();
}

bool FrameConverter::convertFast(const AVFrame* frame, int targetWidth, int targetHeight)
{
    const PackedLayout* layout = packedLayout(frame->format);
    if (!layout) {
        return false;
    }
    const int stride = targetWidth * kBytesPerPixel;
    const uint8_t* source = frame->data[0];
    int sourceStride = frame->linesize[0];
    // Scaling is byte-order blind, so scale first and reorder the smaller image in place.
    if (targetWidth != frame->width || targetHeight != frame->height) {
        if (libyuv::ARGBScale(source, sourceStride, frame->width, frame->height, image_.data(), stride, targetWidth,
                targetHeight, libyuv::kFilterBilinear)
            != 0) {
            return false;
        }
        source = image_.data();
        sourceStride = stride;
    }
    if (layout->opaque) {
        // The padding byte is undefined; RGBA receivers expect opaque pixels, as FFmpeg's scaler writes them.
        const auto& at = layout->rgbaOffsets;
        opaqueRows(
            source, sourceStride, image_.data(), stride, targetWidth, targetHeight, 8 * at[0], 8 * at[1], 8 * at[2]);
        return true;
    }
    uint8_t shuffle[16];
    for (int i = 0; i < 16; ++i) {
        shuffle[i] = static_cast<uint8_t>(i / 4 * 4 + layout->rgbaOffsets[i % 4]);
    }
    return libyuv::ARGBShuffle(source, sourceStride, image_.data(), stride, shuffle, targetWidth, targetHeight) == 0;
}

bool FrameConverter::convertWithScaler(const AVFrame* frame, int targetWidth, int targetHeight)
{
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        targetWidth, targetHeight, AV_PIX_FMT_RGBA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) {
        return false;
    }
    uint8_t* destination[4] = { image_.data(), nullptr, nullptr, nullptr };
    const int destinationStride[4] = { targetWidth * kBytesPerPixel, 0, 0, 0 };
    return sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, destination, destinationStride)
        == targetHeight;
}
