/*
 * Builds media sink inputs as the hub library delivers them: I420 planes sized exactly for a
 * frame, patterned PCM bytes, and the JSON headers that name the sink and describe the frame. It
 * then injects them into the current recording hub and waits for delivery. Patterns come from a
 * seed, so a test can rebuild the same bytes to compute an expected checksum.
 */
#pragma once

#include "platform/hub/record/RecordingHub.h"
#include "support/TestHub.h"

#include <string>
#include <vector>

// Received frames as the hub library hands them over: exact I420 planes for a size, PCM bytes, headers.
struct StreamInjector
{
    struct Planes
    {
        std::vector<char> y;
        std::vector<char> u;
        std::vector<char> v;
    };

    // Planes of exactly the size an I420 frame of width x height needs, filled with a pattern from `seed`.
    static Planes planes(int width, int height, int seed)
    {
        const size_t luma = size_t(width) * height;
        // Chroma is half size in each direction, rounded up. For a 5x3 frame, luma is 15 bytes and
        // each chroma plane is 3*2 = 6.
        const size_t chroma = size_t((width + 1) / 2) * ((height + 1) / 2);
        Planes planes { std::vector<char>(luma), std::vector<char>(chroma), std::vector<char>(chroma) };
        for (size_t i = 0; i < luma; ++i) {
            // Values wrap through char. Different multipliers per plane keep the three planes from
            // matching.
            planes.y[i] = char(seed + i * 7);
        }
        for (size_t i = 0; i < chroma; ++i) {
            planes.u[i] = char(seed * 3 + i);
            planes.v[i] = char(seed * 5 + i * 11);
        }
        return planes;
    }

    static std::vector<char> pcm(size_t length, int seed)
    {
        std::vector<char> bytes(length);
        for (size_t i = 0; i < length; ++i) {
            bytes[i] = char(seed + i * 13);
        }
        return bytes;
    }

    // Numeric fields are written unquoted; a quoted or missing field has to be written by hand.
    static std::string videoHeader(const std::string& sinkId, int width, int height, int format = 0)
    {
        return R"({"address":"mediasink","action":"stream","data":{"sinkId":")" + sinkId + R"(","format":)"
            + std::to_string(format) + R"(,"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height)
            + "}}";
    }

    static std::string audioHeader(const std::string& sinkId, int channels, int sampleRate)
    {
        return R"({"address":"mediasink","action":"stream","data":{"sinkId":")" + sinkId + R"(","channel":)"
            + std::to_string(channels) + R"(,"sampleRate":)" + std::to_string(sampleRate) + "}}";
    }

    static void video(const std::string& header, const Planes& planes)
    {
        RecordingHub::current()->injectVideo(header, planes.y, planes.u, planes.v);
    }

    static void audio(const std::string& header, const std::vector<char>& bytes)
    {
        RecordingHub::current()->injectAudio(header, bytes);
    }

    // Returns whether the hub delivered everything within kWaitMs; callers assert on it.
    static bool settle() { return RecordingHub::current()->waitDelivered(TestHub::kWaitMs); }
};
