/*
 * Captures a screen with FFmpeg on two threads per run: captureThread reads and decodes pictures
 * into frames_, and processingThread takes them, converts each to a target size and sends it with
 * its own size message. start() copies the device and extended choice made by setCaptureScreen,
 * opens frames_ and spawns both threads; stop() joins the capture thread before closing frames_,
 * joins the processing thread, empties frames_ and removes the virtual display. streamSize_ packs
 * width and height into one atomic word so constructSendJson always reads a matching pair, and
 * atomic counters feed stats().
 */
#include "media/capture/videoSource.h"

#include <QDebug>
#include <algorithm>
#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "cast/core/ZkMessage.h"
#include "media/capture/CaptureInputOpener.h"
#include "media/capture/VirtualDisplayFacade.h"
#include "platform/PlatformLayer.h"
#include "platform/capture/DisplayGeometry.h"
#include "platform/capture/ScreenInput.h"

namespace {
constexpr int kFirstRetryMs = 5;
constexpr int kLongestRetryMs = 500;

int64_t nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t packSize(int width, int height)
{
    // Width fills the high 32 bits and height the low 32: 1920x1080 packs to (1920 << 32) | 1080,
    // and constructSendJson splits it back.
    return (static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) | static_cast<uint32_t>(height);
}
} // namespace

videoSource::videoSource()
    : videoSource(Inputs { PlatformLayer::screenInput(), PlatformLayer::displayGeometry(), FrameConverter::Path::Auto })
{
}

videoSource::videoSource(Inputs inputs)
    : inputs_(std::move(inputs))
    , streamSize_(packSize(kInitialStreamWidth, kInitialStreamHeight))
{
}

videoSource::~videoSource()
{
    stop();
}

videoSource::CapturedImage::CapturedImage()
    : picture(av_frame_alloc())
{
}

videoSource::CapturedImage::~CapturedImage()
{
    av_frame_free(&picture);
}

void videoSource::CapturedImage::clear()
{
    av_frame_unref(picture);
    captureUs = 0;
}

bool videoSource::setCaptureScreen(int width, int height, int extended)
{
    std::string device = kMainDevice;
    uint32_t displayId = 0;
    // Any value of 1 or more picks the extended device even when the display could not be made;
    // the false return reports that, and openVideo tries to create it again.
    if (extended >= 1) {
        displayId = createVirtualDisplay();
        if (displayId != 0) {
            qDebug() << "虚拟显示创建成功, ID:" << displayId;
        } else {
            qDebug() << "虚拟显示创建失败";
        }
        device = kExtendedDevice;
    }
    // The new settings take effect only at the next start(), which copies them.
    std::lock_guard<std::mutex> guard(settingsLock_);
    captureWidth_ = width;
    captureHeight_ = height;
    extended_ = extended;
    deviceName_ = device;
    return extended < 1 || displayId != 0;
}

std::string videoSource::getType()
{
    return type_;
}

std::string videoSource::constructSendJson()
{
    const uint64_t size = streamSize_.load();
    return contructVideoJSON(static_cast<int>(size >> 32), static_cast<int>(size & 0xFFFFFFFFu));
}

std::string videoSource::contructVideoJSON(int width, int height)
{
    ZkMessage message("mediasource", "stream");
    message.addData("type", std::string("video"));
    message.addData("id", std::string(kType));
    message.addData("width", width);
    message.addData("height", height);
    message.addData("format", kStreamFormat);
    return message.toString();
}

void videoSource::start()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    if (run_.is(CaptureRunState::Running)) {
        return;
    }
    if (run_.is(CaptureRunState::Paused)) {
        // A paused run still has both threads; starting it again means letting it go on.
        run_.set(CaptureRunState::Running);
        return;
    }
    {
        std::lock_guard<std::mutex> settings(settingsLock_);
        // A run keeps the device chosen at its start even if setCaptureScreen changes it
        // meanwhile.
        runDevice_ = deviceName_;
        runExtended_ = extended_ >= 1;
    }
    frames_.open();
    run_.set(CaptureRunState::Running);
    capture_ = std::thread(&videoSource::captureThread, this);
    processing_ = std::thread(&videoSource::processingThread, this);
}

void videoSource::stop()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    if (run_.is(CaptureRunState::Stopped)) {
        // The extended screen is made when it is chosen, before the hub starts the capture.
        destroyVirtualDisplay();
        return;
    }
    run_.set(CaptureRunState::Stopped);
    // Joined first so no put follows the close; close then makes waitTake return null, which ends
    // the processing thread and lets its join return.
    if (capture_.joinable()) {
        capture_.join();
    }
    frames_.close();
    if (processing_.joinable()) {
        processing_.join();
    }
    // Runs after both joins, so no thread still uses the stored pictures.
    frames_.clear();
    destroyVirtualDisplay();
}

void videoSource::pause()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    if (!run_.is(CaptureRunState::Running)) {
        return;
    }
    run_.set(CaptureRunState::Paused);
    // Wait out an image already being handed off.
    std::lock_guard<std::mutex> sending(sendLock_);
}

void videoSource::resume()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    if (run_.is(CaptureRunState::Paused)) {
        run_.set(CaptureRunState::Running);
    }
}

std::string videoSource::deviceName() const
{
    std::lock_guard<std::mutex> guard(settingsLock_);
    return deviceName_;
}

videoSource::Stats videoSource::stats() const
{
    // Each counter is read on its own, so the figures can come from slightly different moments.
    return Stats { captured_.load(), delivered_.load(), frames_.dropped(), readFailures_.load(), failedOpens_.load() };
}

void videoSource::setHandOffObserver(HandOffObserver observer)
{
    std::lock_guard<std::mutex> guard(stateLock_);
    observer_ = std::move(observer);
}

int videoSource::openVideo()
{
    CaptureRegion region;
    // Without a region the call returns 1, which captureThread counts as a failed open.
    if (runDevice_ == kExtendedDevice) {
        // A late stop of an earlier run may have removed the display this run needs.
        createVirtualDisplay();
        if (!VirtualDisplayFacade::instance()->region(&region)) {
            return 1;
        }
    } else if (!inputs_.geometry || !inputs_.geometry->mainDisplayRegion(&region)) {
        return 1;
    }
    const CaptureInputTarget target
        = inputs_.screen ? inputs_.screen->inputFor(region, kFramesPerSecond) : CaptureInputTarget {};
    if (!target.isValid()) {
        return 1;
    }
    AVFormatContext* context = nullptr;
    int openError = 0;
    const auto opened = CaptureInputOpener::open(target, &run_, &context, &openError);
    if (opened == CaptureInputOpener::NotOpened) {
        qDebug() << "398127389172398172937129";
    }
    if (opened != CaptureInputOpener::Opened) {
        // Only NoContext maps to -1 and every other failure to 1; captureThread treats any nonzero
        // value alike.
        return opened == CaptureInputOpener::NoContext ? -1 : 1;
    }
    input_ = context;
    if (avformat_find_stream_info(input_, nullptr) < 0) {
        closeVideo();
        return 1;
    }
    videoStreamIndex_ = -1;
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (input_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStreamIndex_ = static_cast<int>(i);
            break;
        }
    }
    if (videoStreamIndex_ < 0) {
        closeVideo();
        return 1;
    }
    const AVCodecParameters* parameters = input_->streams[videoStreamIndex_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    decoder_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder_ || avcodec_parameters_to_context(decoder_, parameters) < 0
        || avcodec_open2(decoder_, codec, nullptr) < 0) {
        closeVideo();
        return 1;
    }
    // Advertises the decoder's size until processingThread sends its first converted picture and
    // stores that size instead.
    streamSize_ = packSize(decoder_->width, decoder_->height);
    return 0;
}

void videoSource::closeVideo()
{
    avcodec_free_context(&decoder_);
    avformat_close_input(&input_);
    videoStreamIndex_ = -1;
}

void videoSource::captureThread()
{
    if (!frames_.valid()) {
        qWarning() << "No memory for the captured pictures; the screen is not captured in this run";
        ++failedOpens_;
        return;
    }
    // A failed open ends the run quietly; only a device that would not open has logged.
    if (openVideo() != 0) {
        ++failedOpens_;
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    int retryMs = kFirstRetryMs;
    while (packet && decoded && !run_.is(CaptureRunState::Stopped)) {
        if (av_read_frame(input_, packet) < 0) {
            ++readFailures_;
            // A failing device is retried with growing pauses, never in a tight loop.
            if (!run_.waitBeforeRetry(retryMs)) {
                break;
            }
            retryMs = std::min(retryMs * 2, kLongestRetryMs);
            continue;
        }
        retryMs = kFirstRetryMs;
        // Taken on the steady clock right after the read, before decoding time is added.
        const int64_t captureUs = nowUs();
        // At most one frame is taken per packet; a packet from another stream or one that yields
        // no frame is dropped.
        const bool decodedOne = packet->stream_index == videoStreamIndex_ && avcodec_send_packet(decoder_, packet) >= 0
            && avcodec_receive_frame(decoder_, decoded) >= 0;
        av_packet_unref(packet);
        if (!decodedOne) {
            continue;
        }
        ++captured_;
        // While paused, pictures are still decoded and counted in captured_ but not queued.
        if (run_.is(CaptureRunState::Running)) {
            frames_.put([decoded, captureUs](CapturedImage& image) {
                av_frame_unref(image.picture);
                // The slot's previous picture is released and the new one moved in, which leaves
                // decoded empty.
                av_frame_move_ref(image.picture, decoded);
                image.captureUs = captureUs;
                return true;
            });
        }
        // Releases the picture when it was not queued; after a move it has nothing to release.
        av_frame_unref(decoded);
        run_.waitWhilePaused();
    }
    av_frame_free(&decoded);
    av_packet_free(&packet);
    // The capture thread closes the input and decoder it opened, so unlike the sound source
    // nothing stays open between runs.
    closeVideo();
}

void videoSource::processingThread()
{
    // One converter per run, used only on this thread.
    FrameConverter converter(inputs_.conversion);
    // Null once stop() closes the slot.
    while (CapturedImage* image = frames_.waitTake()) {
        AVFrame* front = image->picture;
        const int64_t captureUs = image->captureUs;
        // A picture with no data is skipped without being sent.
        if (!front->data[0]) {
            continue;
        }
        int targetWidth = 0;
        int targetHeight = 0;
        // The target size also depends on the extended choice copied at start.
        FrameConverter::targetSize(front->width, front->height, runExtended_, &targetWidth, &targetHeight);
        // Held across conversion and send, so pause() waits for the send in progress.
        std::lock_guard<std::mutex> sending(sendLock_);
        if (!run_.is(CaptureRunState::Running)) {
            av_frame_unref(front);
            continue;
        }
        const uint8_t* rgba = converter.convert(front, targetWidth, targetHeight);
        av_frame_unref(front);
        if (!rgba) {
            qWarning() << "Screen conversion failed; nothing more is sent in this run";
            // Ends only the processing thread; capture goes on filling frames_ until stop().
            break;
        }
        // The advertised size follows the last picture sent, so a change in size reaches
        // constructSendJson.
        streamSize_ = packSize(targetWidth, targetHeight);
        sendDataMessage(
            contructVideoJSON(targetWidth, targetHeight), reinterpret_cast<const char*>(rgba), converter.frameBytes());
        ++delivered_;
        if (observer_) {
            observer_(captureUs, nowUs());
        }
    }
}
