/*
 * Runs an AudioWorker on a thread the player owns and feeds it PCM byte blocks. setFormat builds
 * the worker once, falling back to the default device's nearest format when the requested one is
 * unsupported, and starts the thread; while a worker exists it does nothing, so a new format needs
 * stop first. slotPlayPcm and playPCMFile queue bytes onto the worker's thread in call order. stop
 * waits for the worker to release its output, ends the thread and deletes the worker.
 */
#include "media/sound/AudioPlayer.h"

#include "media/sound/AudioWorker.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <QFile>
#include <QThread>

AudioPlayer::AudioPlayer(QObject* parent)
    : QObject(parent)
    , workerThread_(new QThread(this))
{
    if (pcmFile_ == nullptr) {
        qDebug() << "Failed to open audio output file, exit...";
    }
}

AudioPlayer::~AudioPlayer()
{
    stop();
}

void AudioPlayer::setFormat(int channels, int sampleRate)
{
    std::lock_guard<std::mutex> guard(workerLock_);
    if (worker_ != nullptr) {
        return;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleSize(16);
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (!device.isFormatSupported(format)) {
        format = device.nearestFormat(format);
    }
    worker_ = new AudioWorker(format);
    // The worker has no parent, so it can move; its slots then run on workerThread_.
    worker_->moveToThread(workerThread_);
    connect(workerThread_, &QThread::started, worker_, &AudioWorker::start);
    connect(workerThread_, &QThread::finished, worker_, &AudioWorker::finished);
    workerThread_->start(QThread::InheritPriority);
}

void AudioPlayer::slotPlayPcm(const std::vector<unsigned char>& audioData)
{
    postToWorker(QByteArray(reinterpret_cast<const char*>(audioData.data()), int(audioData.size())));
}

void AudioPlayer::postToWorker(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> guard(workerLock_);
    if (worker_ == nullptr) {
        return;
    }
    AudioWorker* worker = worker_;
    // The lambda holds its own QByteArray, so the block still reaches the worker after this call
    // returns.
    QMetaObject::invokeMethod(
        worker, [worker, bytes] { worker->onAudioData(bytes); }, Qt::QueuedConnection);
}

bool AudioPlayer::writePcmFile(const char* data, size_t length, std::string)
{
    if (pcmFile_ == nullptr) {
        return false;
    }
    const size_t written = std::fwrite(data, 1, length, pcmFile_);
    // True only when every byte was written and the flush succeeded.
    return std::fflush(pcmFile_) == 0 && written == length;
}

void AudioPlayer::playPCMFile(QString filePath, int, int)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to open PCM file!";
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    postToWorker(bytes);
}

void AudioPlayer::stop()
{
    std::lock_guard<std::mutex> guard(workerLock_);
    if (worker_ == nullptr) {
        return;
    }
    // The output is torn down on the thread that made it; the caller waits for that.
    if (workerThread_->isRunning()) {
        // The blocking call returns once the worker's stop has run on its own thread; it is made
        // only while that thread runs, since nothing would process it otherwise.
        QMetaObject::invokeMethod(worker_, &AudioWorker::stop, Qt::BlockingQueuedConnection);
    }
    workerThread_->quit();
    // The worker is deleted only after its thread has ended, so none of its slots can still be
    // running.
    workerThread_->wait();
    delete worker_;
    worker_ = nullptr;
}

bool AudioPlayer::hasWorker() const
{
    std::lock_guard<std::mutex> guard(workerLock_);
    return worker_ != nullptr;
}

QAudioFormat AudioPlayer::currentFormat() const
{
    std::lock_guard<std::mutex> guard(workerLock_);
    return worker_ != nullptr ? worker_->format() : QAudioFormat();
}

int AudioPlayer::pendingBytes() const
{
    std::lock_guard<std::mutex> guard(workerLock_);
    return worker_ != nullptr ? worker_->pendingBytes() : 0;
}

quint64 AudioPlayer::droppedBlocks() const
{
    std::lock_guard<std::mutex> guard(workerLock_);
    return worker_ != nullptr ? worker_->droppedBlocks() : 0;
}

quint64 AudioPlayer::underruns() const
{
    std::lock_guard<std::mutex> guard(workerLock_);
    return worker_ != nullptr ? worker_->underruns() : 0;
}
