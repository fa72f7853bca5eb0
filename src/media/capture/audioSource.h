#pragma once

#include "cast/mediasource/MediaSource_PC.h"
#include "media/capture/CaptureRunState.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;
class LoopbackSoundDriver;
class SoundGuidePrompt;
class SoundInput;

// The sound source "playout": records what the computer plays from the loopback input and hands it to the
// hub as 16-bit mono 44100 Hz blocks, one per decoded frame, on a capture thread of its own per run.
class audioSource : public MediaSource_PC
{
public:
    static constexpr const char* kType = "playout";
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 1;
    static constexpr int kBytesPerSample = 2;

    struct Inputs
    {
        std::shared_ptr<SoundInput> sound;
        std::shared_ptr<LoopbackSoundDriver> driver;
        std::shared_ptr<SoundGuidePrompt> prompt;
    };
    // Capture instant of a block's first sample (steady clock, microseconds), hand-off instant, samples handed.
    using HandOffObserver = std::function<void(int64_t captureUs, int64_t handOffUs, int samples)>;

    // The loopback device check is left to the owner (initAudioDeviceCheck): it asks the sound server for every
    // input device and may ask the user, so the program runs it once its window is up.
    audioSource();
    explicit audioSource(Inputs inputs);
    ~audioSource() override;
    audioSource(const audioSource&) = delete;
    audioSource& operator=(const audioSource&) = delete;

    std::string getType() override;
    std::string constructSendJson() override;
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;
    void release();
    // Closes the sound input that stays open between runs (its recording thread with it); a source that is
    // capturing keeps it. The next start opens it again.
    void releaseDevice();

    static std::string contructAudioJSON();

    // Set before start(); called on the capture thread.
    void setHandOffObserver(HandOffObserver observer);
    // How many times a capture run found the device set up already.
    int openCount() const { return opens_; }
    // Looks for the loopback device among the input devices; when it is missing, guides the user.
    void initAudioDeviceCheck();

private:
    bool checkVirtualAudioDevice(const QString& name);
    void showInstallGuideDialog(const QString& name);
    QString extractBlackHoleInstaller();
    void runBlackHoleInstaller(const QString& path);
    int openAudio();
    void closeAudio();
    int convertAudio(AVFrame* frame, uint8_t** out, int* outSamples);
    void audioRecoderThread();
    int64_t packetDurationUs(const AVPacket* packet) const;

    CaptureRunState run_;
    const std::string type_ = kType;
    AVFormatContext* input_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    int audioStreamIndex_ = -1;
    SwrContext* resampler_ = nullptr;

    Inputs inputs_;
    // Serialises start and stop, which arrive on the hub's threads and the main thread.
    std::mutex startStopLock_;
    std::thread capture_;
    std::atomic<bool> threadAlive_ { false };
    // When the device was last read; the next run skips what it recorded since.
    std::atomic<int64_t> lastReadWallUs_ { 0 };
    std::atomic<int> opens_ { 0 };
    HandOffObserver observer_;
};
