#include "media/capture/FrameConverter.h"

#include <algorithm>
#include <array>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

namespace {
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
    uint8_t shuffle[16];
    for (int i = 0; i < 16; ++i) {
        shuffle[i] = static_cast<uint8_t>(i / 4 * 4 + layout->rgbaOffsets[i % 4]);
    }
    if (libyuv::ARGBShuffle(source, sourceStride, image_.data(), stride, shuffle, targetWidth, targetHeight) != 0) {
        return false;
    }
    if (layout->opaque) {
        // The padding byte is undefined; RGBA receivers expect opaque pixels, as FFmpeg's scaler writes them.
        if (opaqueRow_.size() < static_cast<size_t>(targetWidth)) {
            opaqueRow_.assign(static_cast<size_t>(targetWidth), 0xFF);
        }
        libyuv::ARGBCopyYToAlpha(opaqueRow_.data(), 0, image_.data(), stride, targetWidth, targetHeight);
    }
    return true;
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
