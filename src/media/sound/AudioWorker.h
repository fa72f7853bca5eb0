#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <atomic>
#include <deque>

class QAudioOutput;
class QIODevice;
class QTimer;

// Lives on the player's worker thread and pushes received PCM blocks into the default sound output.
// Bytes the output does not take yet stay pending (bounded by duration) and are retried shortly.
class AudioWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetryMs = 5;
    static constexpr int kMaxPendingMs = 300;
    // What the sound server holds for this output before it is heard: a 20 ms block that comes late on a busy
    // machine still finds sound to play, without a delay a listener notices.
    static constexpr int kOutputBufferMs = 60;

    explicit AudioWorker(const QAudioFormat& format, QObject* parent = nullptr);
    ~AudioWorker() override;

    // Readable from any thread.
    int pendingBytes() const { return pendingBytes_.load(); }
    quint64 droppedBlocks() const { return droppedBlocks_.load(); }
    // Times the output ran dry while playing.
    quint64 underruns() const { return underruns_.load(); }
    const QAudioFormat& format() const { return format_; }

signals:
    void finished();

public slots:
    void start();
    void onAudioData(const QByteArray& data);
    void stop();

private:
    void writePending();
    void dropOldestBeyondLimit();
    void releaseOutput();
    int bytesPerMs() const;

    QAudioOutput* output_ = nullptr;
    QIODevice* device_ = nullptr;
    QAudioFormat format_;
    QTimer* retryTimer_ = nullptr;
    std::deque<QByteArray> pending_;
    int frontOffset_ = 0;
    int maxPendingBytes_ = 0;
    std::atomic<int> pendingBytes_ { 0 };
    std::atomic<quint64> droppedBlocks_ { 0 };
    std::atomic<quint64> underruns_ { 0 };
};
