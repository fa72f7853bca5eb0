#pragma once

// A self-contained test source: paints a moving test picture into an I420 frame on demand and, when asked,
// plays a matching sound pattern (a "bip" at 1 s and a "bop" at 3 s of every 4 s) through a callback on a
// thread of its own. The centre box turns blue during the bip and red during the bop, so picture and sound
// can be compared at the far end.
//
// Picture: true I420. Y is width × height bytes (stride width); U and V are ceil(width / 2) × ceil(height / 2)
// bytes each (stride ceil(width / 2)), all three in one allocation in that order. Any size from 1 × 1 works;
// what does not fit the frame is clipped. Frame content: seven colour bars, a band that crosses the frame
// top to bottom every 5 seconds of frames, a centre box and the time code "DDD:HH:MM:SS" of the frame number.
//
// Sound: 16-bit signed stereo at 44100 Hz, delivered in blocks of 1024 sample frames (4096 bytes) every
// 23.2 ms, on time (the thread sleeps until each block is due).
//
// The sound thread holds the generator's address: it must not move between init and clear.
// Every function returns 0 or a negative error code and prints the reason to standard output.
//   video_generator_settings s = {}; s.width = 640; s.height = 360; s.fps = 30;
//   video_generator g = {}; video_generator_init(&s, &g);
//   for (...) { video_generator_update(&g); use(g.y, g.u, g.v, g.strides); }
//   video_generator_clear(&g);

#include <cstdint>
#include <pthread.h>

// (sound bytes, byte count, sample frame count, the settings' audio_user)
typedef void (*video_generator_audio_callback)(const uint8_t* bytes, uint32_t nbytes, uint32_t nframes, void* user);

struct video_generator_settings
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    uint16_t bip_frequency = 0; // Hz; required with a callback
    uint16_t bop_frequency = 0; // Hz; required with a callback
    video_generator_audio_callback audio_callback = nullptr; // none: a picture without sound
    void* audio_user = nullptr;
};

struct video_generator_thread
{
    pthread_t handle {};
    void* (*func)(void*) = nullptr;
    void* user = nullptr;
};

typedef pthread_mutex_t video_generator_mutex;

struct video_generator
{
    uint64_t frame = 0; // frames painted so far
    uint8_t* y = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t ybytes = 0;
    uint32_t ubytes = 0;
    uint32_t vbytes = 0;
    uint32_t nbytes = 0;
    uint8_t* planes[3] = { nullptr, nullptr, nullptr };
    uint32_t strides[3] = { 0, 0, 0 };
    uint32_t fps = 0;
    double step = 0.0; // band step: 1 / (5 × fps)
    double perc = 0.0; // band position, 0 to 1
    const int (*font)[8] = nullptr; // glyph table: character, x, y, w, h, x offset, y offset, x advance
    uint32_t font_w = 0;
    uint32_t font_h = 0;
    uint16_t audio_nchannels = 0;
    uint8_t audio_bytes_per_frame = 0;
    uint16_t audio_samplerate = 0;
    uint16_t audio_bip_frequency = 0;
    uint16_t audio_bop_frequency = 0;
    uint32_t audio_bip_millis = 0;
    uint32_t audio_bop_millis = 0;
    uint32_t audio_nbytes = 0;
    uint64_t audio_nframes = 0; // sample frames per callback
    int16_t* audio_buffer = nullptr;
    video_generator_audio_callback audio_callback = nullptr;
    void* audio_user = nullptr;
    video_generator_thread* audio_thread = nullptr;
    video_generator_mutex audio_mutex {};
    uint8_t audio_thread_must_stop = 0;
    uint8_t audio_is_bip = 0;
    uint8_t audio_is_bop = 0;
    uint64_t band_frame = 0; // frames into the band's current crossing
};

int video_generator_init(video_generator_settings* settings, video_generator* generator);
int video_generator_update(video_generator* generator);
int video_generator_clear(video_generator* generator);
// The time code of the next frame to paint, "DDD:HH:MM:SS"; text needs 16 bytes. 0 or -1.
int video_generator_timecode(const video_generator* generator, char* text, uint32_t size);

// The glyph atlas: 8-bit grey, font_w × font_h, rows font_w bytes apart.
const uint8_t* video_generator_font_pixels();

video_generator_thread* thread_alloc(void* (*func)(void*), void* user);
int thread_join(video_generator_thread* handle); // also frees the record
int mutex_init(video_generator_mutex* m);
int mutex_destroy(video_generator_mutex* m);
int mutex_lock(video_generator_mutex* m);
int mutex_unlock(video_generator_mutex* m);
