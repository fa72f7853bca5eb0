#include "media/sound/AudioWorker.h"

#include <QAudioOutput>
#include <QDebug>
#include <QTimer>

AudioWorker::AudioWorker(const QAudioFormat& format, QObject* parent)
    : QObject(parent)
    , format_(format)
{
    maxPendingBytes_ = bytesPerMs() * kMaxPendingMs;
}

AudioWorker::~AudioWorker()
{
    releaseOutput();
}

int AudioWorker::bytesPerMs() const
{
    return format_.sampleRate() * format_.channelCount() * (format_.sampleSize() / 8) / 1000;
}

void AudioWorker::start()
{
    if (output_ != nullptr) {
        return;
    }
    output_ = new QAudioOutput(format_);
    // The system's default buffer holds a quarter of a second, and that much would be heard late.
    output_->setBufferSize(bytesPerMs() * kOutputBufferMs);
    connect(
        output_, &QAudioOutput::stateChanged, this, [this, logged = QAudio::StoppedState](QAudio::State state) mutable {
            // The sound server reports an underrun from its own thread, so the report can arrive after a write has
            // made the output active again and cleared its error: an idle report the output no longer shows was one.
            const bool underrun = state == QAudio::IdleState
                && (output_->error() == QAudio::UnderrunError || output_->state() != QAudio::IdleState);
            // Underruns come and go with every late packet: counted, and neither they nor the resumption after them
            // logged one by one.
            if (!underrun && state != logged) {
                qDebug() << "Audio State:" << state;
                logged = state;
            }
            if (underrun) {
                ++underruns_;
            }
            // An underrun leaves the output idle; whatever is pending can go at once.
            if (state == QAudio::IdleState) {
                writePending();
            }
        });
    device_ = output_->start();
    retryTimer_ = new QTimer(this);
    retryTimer_->setSingleShot(true);
    connect(retryTimer_, &QTimer::timeout, this, &AudioWorker::writePending);
    writePending();
}

void AudioWorker::onAudioData(const QByteArray& data)
{
    if (data.isEmpty()) {
        return;
    }
    pending_.push_back(data);
    pendingBytes_ += data.size();
    dropOldestBeyondLimit();
    writePending();
}

void AudioWorker::stop()
{
    releaseOutput();
}

void AudioWorker::dropOldestBeyondLimit()
{
    // Whole blocks only, so a sample frame is never split; the newest block always stays.
    while (pendingBytes_.load() > maxPendingBytes_ && pending_.size() > 1) {
        pendingBytes_ -= pending_.front().size() - frontOffset_;
        pending_.pop_front();
        frontOffset_ = 0;
        ++droppedBlocks_;
    }
}

void AudioWorker::writePending()
{
    if (device_ == nullptr || output_ == nullptr) {
        return;
    }
    // A push-mode output stays idle until it is written to, so idle counts as ready.
    const QAudio::State state = output_->state();
    if (state != QAudio::ActiveState && state != QAudio::IdleState) {
        return;
    }
    while (!pending_.empty()) {
        const QByteArray& block = pending_.front();
        const qint64 written = device_->write(block.constData() + frontOffset_, block.size() - frontOffset_);
        if (written <= 0) {
            break;
        }
        frontOffset_ += int(written);
        pendingBytes_ -= int(written);
        if (frontOffset_ < block.size()) {
            break;
        }
        pending_.pop_front();
        frontOffset_ = 0;
    }
    if (!pending_.empty() && retryTimer_ != nullptr && !retryTimer_->isActive()) {
        retryTimer_->start(kRetryMs);
    }
}

void AudioWorker::releaseOutput()
{
    if (retryTimer_ != nullptr) {
        retryTimer_->stop();
    }
    if (output_ != nullptr) {
        output_->stop();
        delete output_;
        output_ = nullptr;
        device_ = nullptr;
    }
}
