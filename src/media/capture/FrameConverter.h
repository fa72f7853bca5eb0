#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

// Turns a captured frame of any pixel format, planes and strides into packed RGBA rows without padding.
// Packed 4-byte formats are reordered in one pass (scaled by libyuv first when needed); every other format goes
// through FFmpeg's scaler.
class FrameConverter
{
public:
    enum class Path {
        Auto, // libyuv where it covers the format, FFmpeg's scaler otherwise
        Scaler // FFmpeg's scaler for everything (kept for comparison)
    };

    static constexpr int kMaxStreamWidth = 1920;
    static constexpr int kMaxStreamHeight = 1080;
    static constexpr int kMaxStreamPixels = kMaxStreamWidth * kMaxStreamHeight;
    static constexpr int kWidthMultiple = 16;
    static constexpr int kBytesPerPixel = 4;

    // The stream size for a captured size: main displays above 1920 × 1080 pixels shrink to fit, with a
    // width rounded up to a multiple of 16; the extended display keeps its own size.
    static void targetSize(int frontWidth, int frontHeight, bool extended, int* targetWidth, int* targetHeight);

    explicit FrameConverter(Path path = Path::Auto);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The converted image (targetWidth × targetHeight × 4 bytes), valid until the next call; null on failure.
    const uint8_t* convert(const AVFrame* frame, int targetWidth, int targetHeight);
    size_t frameBytes() const { return image_.size(); }
    // Whether the last conversion took the libyuv path.
    bool lastUsedFastPath() const { return lastFast_; }

private:
    bool convertFast(const AVFrame* frame, int targetWidth, int targetHeight);
    bool convertWithScaler(const AVFrame* frame, int targetWidth, int targetHeight);

    Path path_ = Path::Auto;
    std::vector<uint8_t> image_;
    SwsContext* scaler_ = nullptr;
    bool lastFast_ = false;
};
