#pragma once

#include <cstdint>

// The extended screen as the system describes it. X has no place for the colour primaries, serial or
// vendor ids; they are kept so every backend describes the same monitor.
struct VirtualDisplayDescriptor
{
    static constexpr const char* kName = "Qt Dummy Display";
    static constexpr int kWidthPixels = 2560;
    static constexpr int kHeightPixels = 1440;
    static constexpr int kWidthMm = 600;
    static constexpr int kHeightMm = 340;
    static constexpr double kRefreshHz = 60.0;
    static constexpr bool kHiDpi = false;
    static constexpr uint32_t kSerialNumber = 666;
    static constexpr uint32_t kProductId = 0x0F08;
    static constexpr uint32_t kVendorId = 0xF0F0;
    static constexpr double kWhitePoint[2] = { 0.95, 1.0 };
    static constexpr double kRedPrimary[2] = { 0.454, 0.242 };
    static constexpr double kGreenPrimary[2] = { 0.353, 0.674 };
    static constexpr double kBluePrimary[2] = { 0.157, 0.084 };
};
