/*
 * Validates and records the media buffers the program pushes. take() parses the descriptor, checks
 * the buffer length against the stated video or audio shape and hashes accepted buffers. Only then
 * does it lock to update the per-source Stats and signal changed_. The readers return copies under
 * the same lock. waitForBuffers() sleeps on changed_ until a source reaches a buffer count.
 * pictureBytes() gives the expected frame length from the format table.
 */
#include "platform/hub/sim/SimMediaIntake.h"

#include "platform/hub/sim/SimHash.h"
#include "platform/hub/sim/SimJson.h"

#include <chrono>

namespace {
// Capping each side keeps the largest product, 16384 × 16384 × 4, far inside int64.
constexpr int kMaxSide = 16384;
constexpr int kMaxChannels = 16;
constexpr int kMaxBytesPerSample = 8;

// FFmpeg pixel format codes the receiver decodes, with their layout.
enum class Layout { Planar420, SemiPlanar420, Packed };
struct PixelFormat
{
    int code;
    Layout layout;
    int bytesPerPixel; // packed formats only
};
// Searched linearly; a code not listed makes pictureBytes return -1 and the buffer is rejected.
constexpr PixelFormat kFormats[] = {
    { 0, Layout::Planar420, 0 }, // yuv420p
    { 12, Layout::Planar420, 0 }, // yuvj420p
    { 23, Layout::SemiPlanar420, 0 }, // nv12
    { 24, Layout::SemiPlanar420, 0 }, // nv21
    { 2, Layout::Packed, 3 }, // rgb24
    { 3, Layout::Packed, 3 }, // bgr24
    { 25, Layout::Packed, 4 }, // argb
    { 26, Layout::Packed, 4 }, // rgba
    { 27, Layout::Packed, 4 }, // abgr
    { 28, Layout::Packed, 4 }, // bgra
};
} // namespace

int64_t SimMediaIntake::pictureBytes(int format, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return -1;
    }
    const int64_t luma = int64_t(width) * height;
    // Chroma uses half the width and half the height, rounded up, so odd sizes keep their last
    // column and row. For 641×481: luma is 308321, chroma is 321 × 241 = 77361, and the total is
    // 308321 + 2 × 77361 = 463043.
    const int64_t chroma = int64_t((width + 1) / 2) * ((height + 1) / 2);
    for (const auto& known : kFormats) {
        if (known.code != format) {
            continue;
        }
        switch (known.layout) {
        case Layout::Planar420:
        case Layout::SemiPlanar420:
            // Both 4:2:0 layouts hold one full luma plane plus two quarter-size chroma planes. For
            // 1920×1080 that is 2073600 + 2 × 518400 = 3110400 bytes.
            return luma + 2 * chroma;
        case Layout::Packed:
            // For example, 1920×1080 in a 4-byte packed format needs 8294400 bytes.
            return luma * known.bytesPerPixel;
        }
    }
    return -1;
}

bool SimMediaIntake::take(const std::string& descriptor, std::vector<char> bytes)
{
    // Parsing and hashing happen before the lock: the lock guards only the counters.
    rapidjson::Document document;
    std::string address;
    std::string action;
    std::string source;
    std::string kind;
    // Each check runs only if the earlier ones passed, so source stays empty when the descriptor
    // fails to parse.
    bool accepted = SimJson::parseEnvelope(descriptor, document, address, action) && address == "mediasource"
        && action == "stream";
    const auto& data = SimJson::data(document);
    accepted = accepted && SimJson::getString(data, "id", source) && SimJson::getString(data, "type", kind);

    Stats shape;
    // Video must match the computed picture size exactly; one byte more or less is a rejection.
    if (accepted && kind == "video") {
        accepted = SimJson::getInt(data, "width", shape.width) && SimJson::getInt(data, "height", shape.height)
            && SimJson::getInt(data, "format", shape.format)
            && pictureBytes(shape.format, shape.width, shape.height) == int64_t(bytes.size());
    } else if (accepted && kind == "audio") {
        // Audio must be a non-empty whole number of frames. Two channels at two bytes per sample
        // need a multiple of 4. The caps keep the divisor between 1 and 128.
        accepted = SimJson::getInt(data, "samplerate", shape.sampleRate) && shape.sampleRate > 0
            && SimJson::getInt(data, "channel", shape.channels) && shape.channels > 0 && shape.channels <= kMaxChannels
            && SimJson::getInt(data, "bitepersample", shape.bytesPerSample) && shape.bytesPerSample > 0
            && shape.bytesPerSample <= kMaxBytesPerSample && !bytes.empty()
            && bytes.size() % size_t(shape.channels * shape.bytesPerSample) == 0;
    } else {
        accepted = false;
    }
    // Hashing happens outside the lock so capture threads do not serialise on it.
    const uint64_t hash = accepted ? SimHash::of(bytes.data(), bytes.size()) : 0;

    {
        std::lock_guard<std::mutex> guard(lock_);
        // Rejected buffers count under their source when it could be read, so a test sees which one misbehaved.
        Stats& stats = stats_[source];
        if (!accepted) {
            ++stats.rejected;
            ++rejectedTotal_;
        } else {
            ++stats.buffers;
            stats.bytes += bytes.size();
            // The shape fields always describe the last accepted buffer; rejections leave them
            // unchanged.
            stats.kind = kind;
            stats.width = shape.width;
            stats.height = shape.height;
            stats.format = shape.format;
            stats.sampleRate = shape.sampleRate;
            stats.channels = shape.channels;
            stats.bytesPerSample = shape.bytesPerSample;
            stats.hashes.push_back(hash);
            stats.lengths.push_back(bytes.size());
            // Both deques drop their oldest entry together, so hashes[i] and lengths[i] stay
            // paired.
            if (stats.hashes.size() > kKeep) {
                stats.hashes.pop_front();
                stats.lengths.pop_front();
            }
            stats.last = std::move(bytes);
        }
    }
    // The notify comes after the lock is released and also on rejection. Waiters re-check their
    // own predicate.
    changed_.notify_all();
    return accepted;
}

SimMediaIntake::Stats SimMediaIntake::stats(const std::string& source) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = stats_.find(source);
    // An unknown source gives default Stats, with buffers 0 and format -1.
    return found == stats_.end() ? Stats() : found->second;
}

std::vector<std::string> SimMediaIntake::sources() const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> names;
    for (const auto& entry : stats_) {
        names.push_back(entry.first);
    }
    return names;
}

uint64_t SimMediaIntake::rejectedTotal() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return rejectedTotal_;
}

void SimMediaIntake::clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    // clear() does not notify; a waiter keeps sleeping until new buffers or its timeout.
    stats_.clear();
    rejectedTotal_ = 0;
}

bool SimMediaIntake::waitForBuffers(const std::string& source, uint64_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    // The count is cumulative, so a wait for a count already reached returns true at once. The
    // predicate is checked again at timeout.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        const auto found = stats_.find(source);
        return found != stats_.end() && found->second.buffers >= count;
    });
}
