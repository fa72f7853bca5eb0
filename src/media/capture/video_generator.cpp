/*
 * Paints a test picture into one I420 buffer and can run a sound thread that loops a prebuilt
 * four-second tone pattern. video_generator_init checks the settings and allocates all three
 * planes in one block. When a callback is given, it also builds the tone buffer, the mutex and the
 * thread. update repaints the whole frame on each call from the frame counter and from the flags
 * the sound thread last published. clear stops and joins that thread before it frees anything. The
 * audio mutex guards the only state the two threads share: the stop flag passes one way, and the
 * bip and bop flags pass the other.
 */
#include "media/capture/video_generator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
constexpr uint32_t kFontWidth = 264;
constexpr uint32_t kFontHeight = 50;
constexpr int kGlyphCount = 11;
// character, x, y, width, height, x offset, y offset, x advance
constexpr int kGlyphs[kGlyphCount][8] = {
    { '0', 109, 0, 25, 39, 3, 12, 31 },
    { '1', 239, 0, 15, 39, 6, 12, 31 },
    { '2', 28, 0, 26, 39, 2, 12, 31 },
    { '3', 135, 0, 25, 39, 3, 12, 31 },
    { '4', 0, 0, 27, 39, 1, 12, 31 },
    { '5', 161, 0, 25, 39, 3, 12, 31 },
    { '6', 55, 0, 26, 39, 2, 12, 31 },
    { '7', 82, 0, 26, 39, 2, 12, 31 },
    { '8', 187, 0, 25, 39, 3, 12, 31 },
    { '9', 213, 0, 25, 39, 3, 12, 31 },
    { ':', 255, 0, 5, 29, 5, 22, 15 },
};

constexpr int kBarCount = 7;
constexpr int kBars[kBarCount][3] = {
    { 255, 255, 255 },
    { 255, 255, 0 },
    { 0, 255, 255 },
    { 0, 255, 0 },
    { 255, 0, 255 },
    { 255, 0, 0 },
    { 0, 0, 255 },
};
constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 100;
constexpr int kTextInset = 20;
constexpr int kBandSeconds = 5;

constexpr uint16_t kChannels = 2;
constexpr uint8_t kBytesPerFrame = 4;
constexpr uint32_t kSampleRate = 44100;
constexpr uint32_t kToneMillis = 100;
constexpr uint32_t kPatternSeconds = 4;
constexpr uint32_t kBipStartSeconds = 1;
constexpr uint32_t kBopStartSeconds = 3;
constexpr uint64_t kFramesPerCallback = 1024;
constexpr long kBlockNs = 23219954; // 1024 sample frames at 44100 Hz
constexpr double kTwoPi = 6.28318530718;
constexpr double kToneAmplitude = 10000.0;

// Seven-segment glyphs drawn once into the atlas; segments a to g, bit 0 = a.
constexpr uint8_t kSegments[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };

// Sets a rectangle of the atlas to full white, clipped to the atlas bounds, so a segment that
// reaches past the edge is cut off rather than written out of range.
void fillAtlas(std::vector<uint8_t>& atlas, int x, int y, int w, int h)
{
    for (int row = std::max(0, y); row < std::min<int>(kFontHeight, y + h); ++row) {
        for (int col = std::max(0, x); col < std::min<int>(kFontWidth, x + w); ++col) {
            atlas[static_cast<size_t>(row) * kFontWidth + static_cast<size_t>(col)] = 255;
        }
    }
}

// Each digit's cell is drawn as the lit segments of its seven-segment pattern. The colon is drawn
// as two w × w squares at a quarter and at three quarters of the cell height. Everything outside
// those shapes stays 0.
std::vector<uint8_t> buildAtlas()
{
    std::vector<uint8_t> atlas(kFontWidth * kFontHeight, 0);
    for (const auto& glyph : kGlyphs) {
        const int x = glyph[1];
        const int y = glyph[2];
        const int w = glyph[3];
        const int h = glyph[4];
        if (glyph[0] == ':') {
            fillAtlas(atlas, x, y + h / 4, w, w);
            fillAtlas(atlas, x, y + h * 3 / 4 - w, w, w);
            continue;
        }
        const uint8_t on = kSegments[glyph[0] - '0'];
        // Segment thickness is a sixth of the cell width but never under 3 pixels, so a cell 25
        // wide gets t = 4.
        const int t = std::max(3, w / 6);
        const int mid = y + h / 2 - t / 2;
        const int rects[7][4] = {
            { x + t, y, w - 2 * t, t }, // a
            { x + w - t, y + t, t, h / 2 - t }, // b
            { x + w - t, y + h / 2, t, h / 2 - t }, // c
            { x + t, y + h - t, w - 2 * t, t }, // d
            { x, y + h / 2, t, h / 2 - t }, // e
            { x, y + t, t, h / 2 - t }, // f
            { x + t, mid, w - 2 * t, t }, // g
        };
        for (int s = 0; s < 7; ++s) {
            if (on & (1 << s)) {
                fillAtlas(atlas, rects[s][0], rects[s][1], rects[s][2], rects[s][3]);
            }
        }
    }
    return atlas;
}

int clampByte(int value)
{
    return std::min(255, std::max(0, value));
}

// Integer BT.601 limited-range conversion: adding 128 before the >> 8 rounds to nearest. Black
// maps to Y 16 and white to Y 235, and U and V are centred on 128.
void rgbToYuv(int r, int g, int b, uint8_t* y, uint8_t* u, uint8_t* v)
{
    *y = static_cast<uint8_t>(clampByte(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16));
    *u = static_cast<uint8_t>(clampByte(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128));
    *v = static_cast<uint8_t>(clampByte(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128));
}

// Rounds up, so an odd size still gets a chroma sample for its last luma row or column: 5 gives 3.
uint32_t chromaSize(uint32_t size)
{
    return (size + 1) / 2;
}

// Fills rows [y0, y1) and columns [x0, x1) of one plane, clipped to it.
void fillPlane(
    uint8_t* plane, int stride, int planeWidth, int planeHeight, int x0, int y0, int x1, int y1, uint8_t value)
{
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(planeWidth, x1);
    y1 = std::min(planeHeight, y1);
    // The x0 < x1 test keeps memset from getting a negative length when the rectangle lies wholly
    // to the left or right of the plane.
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        std::memset(
            plane + static_cast<size_t>(row) * static_cast<size_t>(stride) + x0, value, static_cast<size_t>(x1 - x0));
    }
}

// Paints a luma rectangle and the chroma samples it touches, everything clipped to the frame.
void fillRect(video_generator* g, int x, int y, int w, int h, int r, int gr, int b)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    uint8_t yy = 0;
    uint8_t uu = 0;
    uint8_t vv = 0;
    rgbToYuv(r, gr, b, &yy, &uu, &vv);
    const int width = static_cast<int>(g->width);
    const int height = static_cast<int>(g->height);
    const int cw = static_cast<int>(chromaSize(g->width));
    const int ch = static_cast<int>(chromaSize(g->height));
    fillPlane(g->y, width, width, height, x, y, x + w, y + h, yy);
    // Chroma bounds cover every chroma sample any painted luma pixel falls in. With x = 3 and w =
    // 4 (luma 3 to 6), cx0 = 1 and cx1 = 4, so chroma columns 1 to 3 are filled. Negative starts
    // are clipped to 0 first, so the division never rounds towards zero from below.
    const int cx0 = std::max(0, x) / 2;
    const int cy0 = std::max(0, y) / 2;
    const int cx1 = (x + w + 1) / 2;
    const int cy1 = (y + h + 1) / 2;
    fillPlane(g->u, cw, cw, ch, cx0, cy0, cx1, cy1, uu);
    fillPlane(g->v, cw, cw, ch, cx0, cy0, cx1, cy1, vv);
}

const int* findGlyph(char c)
{
    for (const auto& glyph : kGlyphs) {
        if (glyph[0] == c) {
            return glyph;
        }
    }
    return nullptr;
}

// Copies glyph pixels into the luma plane only, dark atlas pixels included, so each glyph's whole
// cell rectangle replaces the luma under it. The chroma underneath (the box colour) is kept.
// Pixels outside the frame are skipped one by one.
void drawText(video_generator* g, const char* text, int penX, int penY)
{
    const uint8_t* atlas = video_generator_font_pixels();
    const int width = static_cast<int>(g->width);
    const int height = static_cast<int>(g->height);
    for (const char* c = text; *c; ++c) {
        const int* glyph = findGlyph(*c);
        // An unknown character is reported and skipped without moving the pen.
        if (!glyph) {
            printf("Error: Cannot find character: %c\n", *c);
            continue;
        }
        const int top = penY + glyph[6];
        for (int row = 0; row < glyph[4]; ++row) {
            const int dy = top + row;
            if (dy < 0 || dy >= height) {
                continue;
            }
            for (int col = 0; col < glyph[3]; ++col) {
                const int dx = penX + col;
                if (dx < 0 || dx >= width) {
                    continue;
                }
                g->y[static_cast<size_t>(dy) * g->width + static_cast<size_t>(dx)]
                    = atlas[static_cast<size_t>(glyph[2] + row) * kFontWidth + static_cast<size_t>(glyph[1] + col)];
            }
        }
        penX += glyph[7];
    }
}

// position is a byte offset into the pattern, so the window is in bytes too. For the bip at 1 s,
// begin = 1 × 44100 × 4 = 176400 and end = 176400 + 4410 × 4 = 194040, which is 100 ms of stereo
// frames.
bool inRange(uint32_t position, uint32_t startSeconds)
{
    const uint32_t begin = startSeconds * kSampleRate * kBytesPerFrame;
    const uint32_t end = begin + kSampleRate * kToneMillis / 1000 * kBytesPerFrame;
    return position >= begin && position < end;
}

void writeTone(int16_t* buffer, uint32_t startSeconds, uint16_t frequency)
{
    const uint32_t first = startSeconds * kSampleRate;
    const uint32_t count = kSampleRate * kToneMillis / 1000;
    // i is the absolute sample index, so the sine phase starts from where that second begins in
    // the pattern. Both channels get the same sample, at 10000 out of the 16-bit range.
    for (uint32_t i = first; i < first + count; ++i) {
        const auto sample
            = static_cast<int16_t>(std::trunc(std::sin(kTwoPi / kSampleRate * frequency * i) * kToneAmplitude));
        buffer[i * kChannels] = sample;
        buffer[i * kChannels + 1] = sample;
    }
}

void addNs(timespec* t, long ns)
{
    t->tv_nsec += ns;
    // A loop rather than a single subtraction, so any ns value normalises into [0, 1e9).
    while (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        ++t->tv_sec;
    }
}

void* audioThread(void* user)
{
    auto* g = static_cast<video_generator*>(user);
    if (!g) {
        printf("Not supposed to happen but the audio thread cannot get a handle to the generator.\n");
        exit(1);
    }
    const uint32_t blockBytes = static_cast<uint32_t>(g->audio_nframes) * g->audio_bytes_per_frame;
    std::vector<uint8_t> scratch(blockBytes);
    const auto* buffer = reinterpret_cast<const uint8_t*>(g->audio_buffer);
    uint32_t position = 0;
    timespec due {};
    // due starts at now, so the first block goes out at once and each later one goes out one block
    // length after the previous due time, not after the previous wake-up.
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (;;) {
        mutex_lock(&g->audio_mutex);
        // The stop flag is only read at the top of the loop. clear's join can therefore wait up to
        // one block interval plus one callback.
        const bool stop = g->audio_thread_must_stop != 0;
        mutex_unlock(&g->audio_mutex);
        if (stop) {
            break;
        }
        // Sleep until the block is due; a spurious early wake just sleeps again.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
        // The flags are judged from the position where this block starts, before position moves
        // on.
        const bool bip = inRange(position, kBipStartSeconds);
        const bool bop = inRange(position, kBopStartSeconds);
        const uint8_t* block = buffer + position;
        const uint32_t left = g->audio_nbytes - position;
        // The pattern (705600 bytes) is not a multiple of the 4096-byte block, so the last block
        // before the end wraps into scratch. At position 704512, left = 1088: 1088 tail bytes and
        // 3008 head bytes are joined, and position becomes 3008.
        if (left < blockBytes) {
            std::memcpy(scratch.data(), buffer + position, left);
            std::memcpy(scratch.data() + left, buffer, blockBytes - left);
            block = scratch.data();
            position = blockBytes - left;
        } else {
            position = (position + blockBytes) % g->audio_nbytes;
        }
        g->audio_callback(block, blockBytes, static_cast<uint32_t>(g->audio_nframes), g->audio_user);
        mutex_lock(&g->audio_mutex);
        // The flags are published after the callback returns, so the picture shows the tone of the
        // block just handed over.
        g->audio_is_bip = bip ? 1 : 0;
        g->audio_is_bop = bop ? 1 : 0;
        mutex_unlock(&g->audio_mutex);
        addNs(&due, kBlockNs);
        // After a long stall, start counting from now instead of racing to catch up.
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Only when more than a whole second behind does due jump to now. The next block is then
        // sent at once and earlier missed blocks are dropped instead of sent back to back.
        if (now.tv_sec > due.tv_sec + 1) {
            due = now;
        }
    }
    return nullptr;
}

// The codes update and clear share for a missing or empty generator.
int checkGenerator(const video_generator* g)
{
    // The zero-size checks also reject a generator that was never initialised or was already
    // cleared, since init and clear leave the whole struct zeroed.
    if (!g) {
        return -1;
    }
    if (g->width == 0) {
        return -2;
    }
    return g->height == 0 ? -3 : 0;
}

void* threadFunctionWrapper(void* user)
{
    // The record carries the caller's function and argument through pthread_create's single
    // pointer. It must outlive the thread, which is why thread_join frees it only after joining.
    auto* t = static_cast<video_generator_thread*>(user);
    return t->func(t->user);
}
} // namespace

const uint8_t* video_generator_font_pixels()
{
    // Built once on the first call; later calls return the same pixels.
    static const std::vector<uint8_t> atlas = buildAtlas();
    return atlas.data();
}

int video_generator_init(video_generator_settings* settings, video_generator* g)
{
    if (!g) {
        return -1;
    }
    if (!settings) {
        return -2;
    }
    if (settings->width == 0) {
        return -3;
    }
    if (settings->height == 0) {
        return -4;
    }
    if (settings->fps == 0) {
        return -5;
    }
    if (settings->audio_callback) {
        if (settings->bip_frequency == 0) {
            printf("Error: audio_callback set but no bip_frequency set. Use e.g. 500.");
            return -6;
        }
        if (settings->bop_frequency == 0) {
            printf("Error: audio_callback set but no bop_frequency set. Use e.g. 1500.");
            return -7;
        }
    }
    *g = video_generator {};
    g->width = settings->width;
    g->height = settings->height;
    const uint32_t cw = chromaSize(g->width);
    const uint32_t ch = chromaSize(g->height);
    // Y plus two chroma planes, in 64-bit arithmetic so the size check itself cannot overflow. At
    // 640 × 360 that is 230400 + 2 × 320 × 180 = 345600 bytes.
    const uint64_t total = static_cast<uint64_t>(g->width) * g->height + 2ULL * cw * ch;
    if (total > UINT32_MAX) {
        printf("Error: the frame is too large.\n");
        return -10;
    }
    g->ybytes = g->width * g->height;
    g->ubytes = cw * ch;
    g->vbytes = cw * ch;
    g->nbytes = static_cast<uint32_t>(total);
    // One zeroed block holds Y, U and V back to back, which is why u and v below are offsets into
    // it and only y is ever freed.
    g->y = static_cast<uint8_t*>(std::calloc(g->nbytes, 1));
    if (!g->y) {
        printf("Error: cannot allocate the frame.\n");
        return -10;
    }
    g->u = g->y + g->ybytes;
    g->v = g->u + g->ubytes;
    g->planes[0] = g->y;
    g->planes[1] = g->u;
    g->planes[2] = g->v;
    g->strides[0] = g->width;
    g->strides[1] = cw;
    g->strides[2] = cw;
    g->fps = settings->fps;
    g->step = 1.0 / (kBandSeconds * static_cast<double>(g->fps));
    g->font = kGlyphs;
    g->font_w = kFontWidth;
    g->font_h = kFontHeight;
    g->audio_nchannels = kChannels;
    g->audio_bytes_per_frame = kBytesPerFrame;
    g->audio_samplerate = static_cast<uint16_t>(kSampleRate);
    g->audio_bip_frequency = settings->bip_frequency;
    g->audio_bop_frequency = settings->bop_frequency;
    g->audio_bip_millis = kToneMillis;
    g->audio_bop_millis = kToneMillis;
    g->audio_nframes = kFramesPerCallback;
    g->audio_callback = settings->audio_callback;
    g->audio_user = settings->audio_user;
    if (!g->audio_callback) {
        return 0;
    }
    // Four seconds of stereo 16-bit silence (705600 bytes), into which the two tones are written
    // once.
    g->audio_nbytes = kPatternSeconds * kSampleRate * kBytesPerFrame;
    g->audio_buffer = static_cast<int16_t*>(std::calloc(g->audio_nbytes, 1));
    if (!g->audio_buffer) {
        printf("Error while allocating the audio buffer.");
        std::free(g->y);
        *g = video_generator {};
        return -7;
    }
    writeTone(g->audio_buffer, kBipStartSeconds, g->audio_bip_frequency);
    writeTone(g->audio_buffer, kBopStartSeconds, g->audio_bop_frequency);
    if (mutex_init(&g->audio_mutex) != 0) {
        printf("Error: cannot initialize the audio mutex!");
        std::free(g->audio_buffer);
        std::free(g->y);
        *g = video_generator {};
        return -8;
    }
    // The thread gets the generator's address and starts running at once, so every field it reads
    // must be set before this call.
    g->audio_thread = thread_alloc(audioThread, g);
    if (!g->audio_thread) {
        printf("Error: cannot create audio thread.\n");
        mutex_destroy(&g->audio_mutex);
        std::free(g->audio_buffer);
        std::free(g->y);
        *g = video_generator {};
        return -9;
    }
    return 0;
}

int video_generator_update(video_generator* g)
{
    if (const int invalid = checkGenerator(g)) {
        return invalid;
    }
    const int width = static_cast<int>(g->width);
    const int height = static_cast<int>(g->height);
    const int bandHeight = height / 5;
    // The band travels from fully above the frame (start −bandHeight) to the last row. At height
    // 360 the band is 72 rows: perc 0 gives start −72, clipped to 0 rows visible, and perc 0.5
    // gives start 143 with all 72 rows visible. Near the end, visible shrinks so the band stops at
    // row height − 2.
    int bandStart = static_cast<int>(g->perc * (height - 1 + bandHeight) - bandHeight);
    int visible = bandHeight;
    if (bandStart >= 0) {
        if (bandStart + bandHeight > height - 1) {
            visible = height - 1 - bandStart;
        }
    } else {
        visible = bandHeight + bandStart;
        bandStart = 0;
    }
    // The band is painted at the position computed before the frame counter advances, so the first
    // frame after init shows position 0.
    const double bandPerc = g->perc;
    // The position follows a frame count, so it returns to exactly 0 after 5 seconds of frames.
    const uint64_t crossingFrames = static_cast<uint64_t>(kBandSeconds) * g->fps;
    // At 30 fps the crossing is 150 frames; the modulo brings band_frame and perc back to 0 on the
    // 150th update.
    g->band_frame = (g->band_frame + 1) % crossingFrames;
    g->perc = static_cast<double>(g->band_frame) / static_cast<double>(crossingFrames);
    if (visible < 0 || bandStart + visible > height) {
        printf("Error: this shouldn't happen.. writing outside the buffer: %d, %d, %d\n", visible, bandStart + visible,
            bandStart);
        return -1;
    }

    // Clears all three planes. Columns past the last whole bar (width % 7 of them) keep 0 in Y, U
    // and V.
    std::memset(g->y, 0, g->nbytes);
    const int barWidth = width / kBarCount;
    for (int i = 0; i < kBarCount; ++i) {
        fillRect(g, i * barWidth, 0, barWidth, height, kBars[i][0], kBars[i][1], kBars[i][2]);
    }

    uint8_t yy = 0;
    uint8_t uu = 0;
    uint8_t vv = 0;
    // The band colour moves with the position, from (255, 30, 150) at the top to (0, 265, 355)
    // before clamping, which shows as (0, 255, 255) at the bottom.
    rgbToYuv(static_cast<int>(255 - 255 * bandPerc), static_cast<int>(30 + 235 * bandPerc),
        static_cast<int>(150 + 205 * bandPerc), &yy, &uu, &vv);
    const int cw = static_cast<int>(chromaSize(g->width));
    const int ch = static_cast<int>(chromaSize(g->height));
    fillPlane(g->y, width, width, height, 0, bandStart, width, bandStart + visible, yy);
    fillPlane(g->u, cw, cw, ch, 0, bandStart / 2, cw, (bandStart + visible + 1) / 2, uu);
    fillPlane(g->v, cw, cw, ch, 0, bandStart / 2, cw, (bandStart + visible + 1) / 2, vv);

    bool bip = false;
    bool bop = false;
    // Without a sound thread there is no mutex to lock, and the box stays black.
    if (g->audio_thread) {
        mutex_lock(&g->audio_mutex);
        bip = g->audio_is_bip != 0;
        bop = g->audio_is_bop != 0;
        mutex_unlock(&g->audio_mutex);
    }
    // The box is centred and can be larger than the frame; fillRect and drawText clip it. At 640 ×
    // 360 it spans x 140 to 499 and y 130 to 229.
    const int boxX = width / 2 - kBoxWidth / 2;
    const int boxY = height / 2 - kBoxHeight / 2;
    if (bop) {
        fillRect(g, boxX, boxY, kBoxWidth, kBoxHeight, 255, 0, 0);
    } else if (bip) {
        fillRect(g, boxX, boxY, kBoxWidth, kBoxHeight, 0, 0, 255);
    } else {
        fillRect(g, boxX, boxY, kBoxWidth, kBoxHeight, 0, 0, 0);
    }

    char text[32];
    // The time code is taken before the frame counter is incremented, so it shows the frame just
    // painted.
    video_generator_timecode(g, text, sizeof text);
    drawText(g, text, boxX + kTextInset, boxY + kTextInset);
    ++g->frame;
    return 0;
}

int video_generator_timecode(const video_generator* g, char* text, uint32_t size)
{
    if (!g || g->fps == 0 || !text) {
        return -1;
    }
    // Whole seconds of frames painted; at 30 fps, frame 110000 is 3666 s and reads "000:01:01:06".
    // Days are not wrapped, so they can pass three digits.
    const unsigned long long totalSeconds = g->frame / g->fps;
    const unsigned long long seconds = totalSeconds % 60;
    const unsigned long long minutes = totalSeconds / 60 % 60;
    const unsigned long long hours = totalSeconds / 3600 % 24;
    const unsigned long long days = totalSeconds / 86400;
    snprintf(text, size, "%03llu:%02llu:%02llu:%02llu", days, hours, minutes, seconds);
    return 0;
}

int video_generator_clear(video_generator* g)
{
    if (const int invalid = checkGenerator(g)) {
        return invalid;
    }
    // The stop flag is set, then the thread is joined, and only then are the mutex and the buffer
    // it reads destroyed and freed.
    if (g->audio_thread) {
        mutex_lock(&g->audio_mutex);
        g->audio_thread_must_stop = 1;
        mutex_unlock(&g->audio_mutex);
        thread_join(g->audio_thread);
        mutex_destroy(&g->audio_mutex);
    }
    std::free(g->audio_buffer);
    std::free(g->y);
    *g = video_generator {};
    return 0;
}

video_generator_thread* thread_alloc(void* (*func)(void*), void* user)
{
    if (!func) {
        return nullptr;
    }
    auto* t = static_cast<video_generator_thread*>(std::calloc(1, sizeof(video_generator_thread)));
    if (!t) {
        return nullptr;
    }
    t->func = func;
    t->user = user;
    // On failure the record is freed here, so a null return never leaves anything to release.
    if (pthread_create(&t->handle, nullptr, threadFunctionWrapper, t) != 0) {
        std::free(t);
        return nullptr;
    }
    return t;
}

int thread_join(video_generator_thread* handle)
{
    if (!handle) {
        return -1;
    }
    // The record is freed even when the join fails, so the handle must not be used after this
    // call.
    const int joined = pthread_join(handle->handle, nullptr);
    std::free(handle);
    return joined == 0 ? 0 : -2;
}

int mutex_init(video_generator_mutex* m)
{
    if (!m) {
        return -1;
    }
    return pthread_mutex_init(m, nullptr) == 0 ? 0 : -2;
}

int mutex_destroy(video_generator_mutex* m)
{
    if (!m) {
        return -1;
    }
    return pthread_mutex_destroy(m) == 0 ? 0 : -2;
}

int mutex_lock(video_generator_mutex* m)
{
    if (!m) {
        return -1;
    }
    return pthread_mutex_lock(m) == 0 ? 0 : -2;
}

int mutex_unlock(video_generator_mutex* m)
{
    if (!m) {
        return -1;
    }
    return pthread_mutex_unlock(m) == 0 ? 0 : -2;
}
