#include "media/sound/audioStreamListener.h"

#include "media/sound/AudioPlayer.h"

#include <QMutexLocker>

audioStreamListener::audioStreamListener(QObject* parent)
    : QThread(parent)
    , player_(new AudioPlayer)
{
}

audioStreamListener::~audioStreamListener()
{
    stopListening();
    delete player_;
}

void audioStreamListener::startListening()
{
    {
        QMutexLocker guard(&queueLock_);
        listening_.store(true);
    }
    start(QThread::InheritPriority);
}

void audioStreamListener::stopListening()
{
    {
        // Under the queue lock, so a run thread that has just found the queue empty cannot miss the wake-up.
        QMutexLocker guard(&queueLock_);
        listening_.store(false);
        frameReady_.wakeAll();
    }
    // The run thread may be building an output; once it has ended, stopping the player is final.
    wait();
    formatStale_.store(true);
    player_->stop();
}

int audioStreamListener::frameMs(const AudioFrameInfo& frame)
{
    const qint64 bytesPerSecond = qint64(frame.sampleRate) * frame.channel * kSampleBytes;
    return int(qint64(frame.data.size()) * 1000 / bytesPerSecond);
}

void audioStreamListener::onMediaAudioStream(std::shared_ptr<MediaSink_PC>, AudioFrameInfo frame)
{
    // Only sane formats and whole sample frames are queued; anything else would play as noise.
    if (frame.channel < kMinChannels || frame.channel > kMaxChannels || frame.sampleRate < kMinRate
        || frame.sampleRate > kMaxRate || frame.data.size() % size_t(frame.channel * kSampleBytes) != 0) {
        return;
    }
    QMutexLocker guard(&queueLock_);
    queuedMs_ += frameMs(frame);
    frames_.enqueue(std::move(frame));
    // The oldest whole frames go first when the backlog grows past its bound; the newest always stays.
    while (queuedMs_ > kMaxQueuedMs && frames_.size() > 1) {
        queuedMs_ -= frameMs(frames_.dequeue());
        ++droppedFrames_;
    }
    frameReady_.wakeOne();
}

int audioStreamListener::queuedMs() const
{
    QMutexLocker guard(&queueLock_);
    return queuedMs_;
}

void audioStreamListener::run()
{
    while (listening_.load()) {
        QMutexLocker guard(&queueLock_);
        if (frames_.isEmpty()) {
            if (listening_.load()) {
                frameReady_.wait(&queueLock_);
            }
            continue;
        }
        AudioFrameInfo frame = frames_.dequeue();
        queuedMs_ -= frameMs(frame);
        guard.unlock();
        processAudioFrame(std::move(frame));
    }
}

void audioStreamListener::processAudioFrame(AudioFrameInfo frame)
{
    if (formatStale_.exchange(false)) {
        currentChannels_ = 0;
        currentSampleRate_ = 0;
    }
    if (frame.channel != currentChannels_ || frame.sampleRate != currentSampleRate_) {
        currentChannels_ = frame.channel;
        currentSampleRate_ = frame.sampleRate;
        player_->stop();
        player_->setFormat(frame.channel, frame.sampleRate);
    }
    player_->slotPlayPcm(frame.data);
}
