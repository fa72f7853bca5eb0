#pragma once

#include "cast/mediasource/MediaSource_PC.h"
#include "media/LatestFrameSlot.h"
#include "media/capture/CaptureRunState.h"
#include "media/capture/FrameConverter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
class DisplayGeometry;
class ScreenInput;

// The screen source "screen": captures the main display or the extended screen and hands every converted
// RGBA image to the hub. A capture thread decodes into the latest-frame slot and a conversion thread takes
// from it, so slow conversion drops frames, never queues.
class videoSource : public MediaSource_PC
{
public:
    static constexpr const char* kType = "screen";
    static constexpr const char* kMainDevice = "Capture screen 0";
    static constexpr const char* kExtendedDevice = "Capture screen 1";
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kStreamFormat = 26; // FFmpeg's packed RGBA
    static constexpr int kInitialStreamWidth = 1920;
    static constexpr int kInitialStreamHeight = 1080;

    struct Inputs
    {
        std::shared_ptr<ScreenInput> screen;
        std::shared_ptr<DisplayGeometry> geometry;
        FrameConverter::Path conversion = FrameConverter::Path::Auto;
    };

    struct Stats
    {
        uint64_t captured = 0;
        uint64_t delivered = 0;
        uint64_t dropped = 0;
        uint64_t readFailures = 0;
        uint64_t failedOpens = 0;
    };
    // Capture and hand-off instants (steady clock, microseconds) of each delivered image.
    using HandOffObserver = std::function<void(int64_t captureUs, int64_t handOffUs)>;

    videoSource();
    explicit videoSource(Inputs inputs);
    ~videoSource() override;
    videoSource(const videoSource&) = delete;
    videoSource& operator=(const videoSource&) = delete;

    // False when the extended screen was asked for and could not be made.
    bool setCaptureScreen(int width, int height, int extended);

    std::string getType() override;
    std::string constructSendJson() override;
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;

    static std::string contructVideoJSON(int width, int height);

    std::string deviceName() const;
    Stats stats() const;
    // Set before start(); called on the conversion thread.
    void setHandOffObserver(HandOffObserver observer);

private:
    // One decoded picture and the instant it was read.
    struct CapturedImage
    {
        CapturedImage();
        ~CapturedImage();
        CapturedImage(const CapturedImage&) = delete;
        CapturedImage& operator=(const CapturedImage&) = delete;
        bool allocated() const { return picture != nullptr; }
        void clear();

        AVFrame* picture = nullptr;
        int64_t captureUs = 0;
    };

    int openVideo();
    void closeVideo();
    void captureThread();
    void processingThread();

    CaptureRunState run_;
    const std::string type_ = kType;
    Inputs inputs_;

    mutable std::mutex settingsLock_;
    int captureWidth_ = 0;
    int captureHeight_ = 0;
    int extended_ = 0;
    std::string deviceName_ = kMainDevice;
    // The settings a run started with, read by its threads.
    std::string runDevice_;
    std::atomic<bool> runExtended_ { false };

    // Width in the high half, height in the low: one atomic, so a reader never sees a mixed size.
    std::atomic<uint64_t> streamSize_;
    int videoStreamIndex_ = -1;
    std::thread capture_;
    std::thread processing_;
    AVFormatContext* input_ = nullptr;
    AVCodecContext* decoder_ = nullptr;

    std::mutex stateLock_;
    // Held across each conversion and hand-off, so pause() returns only once nothing is on its way out.
    std::mutex sendLock_;

    LatestFrameSlot<CapturedImage> frames_;

    std::atomic<uint64_t> captured_ { 0 };
    std::atomic<uint64_t> delivered_ { 0 };
    std::atomic<uint64_t> readFailures_ { 0 };
    std::atomic<uint64_t> failedOpens_ { 0 };
    HandOffObserver observer_;
};
