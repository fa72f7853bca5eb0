#pragma once

#include "cast/mediasink/IMediaSinkAudioStreamListener.h"

#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

class AudioPlayer;

// Takes received PCM frames on the hub thread into a queue bounded by duration, and feeds them to the
// player from a thread of its own, rebuilding the output when the channel count or rate changes.
class audioStreamListener : public QThread, public IMediaSinkAudioStreamListener
{
public:
    static constexpr int kMinChannels = 1;
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 192000;
    static constexpr int kMaxQueuedMs = 500;
    static constexpr int kSampleBytes = 2;

    explicit audioStreamListener(QObject* parent = nullptr);
    ~audioStreamListener() override;

    void startListening();
    void stopListening();
    void release() { }

    void onMediaAudioStream(std::shared_ptr<MediaSink_PC> sink, AudioFrameInfo frame) override;

    // Observers for tests and benchmarks.
    AudioPlayer* player() const { return player_; }
    quint64 droppedFrames() const { return droppedFrames_.load(); }
    int queuedMs() const;

protected:
    void run() override;

private:
    void processAudioFrame(AudioFrameInfo frame);
    static int frameMs(const AudioFrameInfo& frame);

    AudioPlayer* player_ = nullptr;
    std::atomic<bool> listening_ { true };
    QQueue<AudioFrameInfo> frames_;
    mutable QMutex queueLock_;
    QWaitCondition frameReady_;
    int queuedMs_ = 0;
    std::atomic<quint64> droppedFrames_ { 0 };
    // Set when the player was stopped, so the next frame builds a fresh output whatever its format.
    std::atomic<bool> formatStale_ { false };
    int currentChannels_ = 0;
    int currentSampleRate_ = 0;
};
