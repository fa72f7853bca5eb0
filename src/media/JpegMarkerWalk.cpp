/*
 * Walks a JPEG's markers without decoding it, counting scans against a limit and estimating the
 * coefficient buffer size. It reads the first usable frame header into a Frame and notes the first
 * scan's component count. Entropy-coded data is skipped by searching for the next 0xFF. The size
 * is computed only for a progressive frame or one whose first scan leaves components out.
 */
#include "media/JpegMarkerWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr unsigned char kMarkerPrefix = 0xff;
constexpr unsigned char kStuffed = 0x00;
constexpr unsigned char kTem = 0x01;
constexpr unsigned char kFirstRestart = 0xd0;
constexpr unsigned char kLastRestart = 0xd7;
constexpr unsigned char kSoi = 0xd8;
constexpr unsigned char kEoi = 0xd9;
constexpr unsigned char kSos = 0xda;
constexpr unsigned char kDht = 0xc4;
constexpr unsigned char kJpg = 0xc8;
constexpr unsigned char kDac = 0xcc;
constexpr int kBlockSide = 8;
// 64 coefficients of two bytes each.
constexpr qint64 kBlockCoefficientBytes = 64 * 2;
constexpr int kMaxSamplingFactor = 4;

bool isFrame(unsigned char marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != kDht && marker != kJpg && marker != kDac;
}

// SOF2, SOF6, SOF10 and SOF14.
bool isProgressive(unsigned char marker)
{
    return isFrame(marker) && (marker & 0x03) == 0x02;
}

struct Component
{
    int h = 1;
    int v = 1;
};

struct Frame
{
    bool seen = false;
    bool progressive = false;
    qint64 width = 0;
    qint64 height = 0;
    std::vector<Component> components;
};

qint64 roundUp(qint64 value, qint64 multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// What the decoder's whole-picture coefficient buffer takes: each component's blocks, padded to its sampling.
qint64 coefficientBytes(const Frame& frame)
{
    int maxH = 1;
    int maxV = 1;
    for (const Component& c : frame.components) {
        maxH = std::max(maxH, c.h);
        maxV = std::max(maxV, c.v);
    }
    qint64 bytes = 0;
    for (const Component& c : frame.components) {
        // Worked example, 1000 by 600 at 4:2:0 (Y 2x2, chroma 1x1). Y is 125 by 75 blocks, padded
        // to 126 by 76, giving 1,225,728 bytes. Each chroma plane is 63 by 38 blocks, giving
        // 306,432 bytes. The total is 1,838,592 bytes.
        const qint64 blocksWide = (frame.width * c.h + maxH * kBlockSide - 1) / (maxH * kBlockSide);
        const qint64 blocksHigh = (frame.height * c.v + maxV * kBlockSide - 1) / (maxV * kBlockSide);
        bytes += roundUp(blocksWide, c.h) * roundUp(blocksHigh, c.v) * kBlockCoefficientBytes;
    }
    return bytes;
}

void readFrame(const unsigned char* segment, qint64 length, unsigned char marker, Frame* frame)
{
    // precision, height, width, component count, then id, sampling factors and table for each component
    if (length < 6) {
        // If the segment is this short, the frame stays unseen, so a later frame header may still
        // be read.
        return;
    }
    frame->seen = true;
    frame->progressive = isProgressive(marker);
    frame->height = segment[1] << 8 | segment[2];
    frame->width = segment[3] << 8 | segment[4];
    const int count = segment[5];
    // The loop stops at the declared count or at the first component whose three bytes do not fit,
    // whichever comes first.
    for (int i = 0; i < count && 6 + 3 * i + 2 < length; ++i) {
        const unsigned char factors = segment[6 + 3 * i + 1];
        frame->components.push_back(
            { std::clamp(factors >> 4, 1, kMaxSamplingFactor), std::clamp(factors & 0x0f, 1, kMaxSamplingFactor) });
    }
}
} // namespace

JpegMarkerWalk::Result JpegMarkerWalk::walk(const QByteArray& bytes, int maxScans)
{
    Result result;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 2 || data[0] != kMarkerPrefix || data[1] != kSoi) {
        result.error = QStringLiteral("no JPEG start marker");
        return result;
    }
    Frame frame;
    int firstScanComponents = 0;
    qint64 at = 2;
    while (at < size) {
        const auto* prefix
            = static_cast<const unsigned char*>(std::memchr(data + at, kMarkerPrefix, size_t(size - at)));
        if (prefix == nullptr) {
            break;
        }
        qint64 markerAt = prefix - data + 1;
        while (markerAt < size && data[markerAt] == kMarkerPrefix) {
            ++markerAt;
        }
        if (markerAt >= size) {
            break;
        }
        const unsigned char marker = data[markerAt];
        at = markerAt + 1;
        // Stuffed zeros, TEM and restart markers stand alone with no length, so the walk moves on
        // past them.
        if (marker == kStuffed || marker == kTem || (marker >= kFirstRestart && marker <= kLastRestart)) {
            continue;
        }
        // A second SOI, the end marker, or too few bytes for a length ends the walk without an
        // error.
        if (marker == kEoi || marker == kSoi || size - at < 2) {
            break;
        }
        // The length is big-endian and counts its own two bytes, so the segment body is length - 2
        // bytes starting at at + 2.
        const qint64 length = data[at] << 8 | data[at + 1];
        // The decoder stops at a length that cannot be, or that runs past the end.
        if (length < 2 || length > size - at) {
            break;
        }
        const unsigned char* segment = data + at + 2;
        if (isFrame(marker) && !frame.seen) {
            readFrame(segment, length - 2, marker, &frame);
        } else if (marker == kSos) {
            // The walk stops at the first scan beyond maxScans, so scans is then maxScans + 1.
            if (++result.scans > maxScans) {
                result.error = QStringLiteral("more than %1 scans").arg(maxScans);
                return result;
            }
            if (result.scans == 1 && length > 2) {
                firstScanComponents = segment[0];
            }
        }
        at += length;
    }
    if (frame.seen && (frame.progressive || firstScanComponents < int(frame.components.size()))) {
        result.coefficientBytes = coefficientBytes(frame);
    }
    return result;
}
