#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QString>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class AudioWorker;
class QThread;

// Owns the sound output thread: builds one worker per channel count and sample rate and posts byte blocks
// to it in order. One lock covers the worker's creation, use and destruction.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    explicit AudioPlayer(QObject* parent = nullptr);
    ~AudioPlayer() override;

    void setFormat(int channels, int sampleRate);

    // Observers for tests and benchmarks; all zero or empty without a worker.
    bool hasWorker() const;
    QAudioFormat currentFormat() const;
    int pendingBytes() const;
    quint64 droppedBlocks() const;
    quint64 underruns() const;

public slots:
    void slotPlayPcm(const std::vector<unsigned char>& audioData);
    bool writePcmFile(const char* data, size_t length, std::string filename);
    void playPCMFile(QString filePath, int sampleRate, int channelCount);
    void stop();

private:
    void postToWorker(const QByteArray& bytes);

    QThread* workerThread_ = nullptr;
    AudioWorker* worker_ = nullptr;
    FILE* pcmFile_ = nullptr;
    mutable std::mutex workerLock_;
};
