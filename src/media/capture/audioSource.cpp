/*
 * Records the loopback sound input with FFmpeg on a thread started for each run, decodes it and
 * resamples each decoded frame to 16-bit mono at kSampleRate before handing it to sendDataMessage
 * and the optional observer. start, stop, pause and resume only change run_ under startStopLock_;
 * the thread polls run_, ends on Stopped and clears threadAlive_ on every exit. The opened input,
 * decoder and resampler outlive a run until releaseDevice or the destructor calls closeAudio, so a
 * later run reuses them and first skips the sound the device buffered in between. A separate check
 * looks for the loopback device and can guide the user to install it.
 */
#include "media/capture/audioSource.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

#include "cast/core/ZkMessage.h"
#include "media/capture/CaptureInputOpener.h"
#include "platform/PlatformLayer.h"
#include "platform/capture/LoopbackSoundDriver.h"
#include "platform/capture/SoundGuidePrompt.h"
#include "platform/capture/SoundInput.h"

namespace {
constexpr int kFirstRetryMs = 5;
constexpr int kLongestRetryMs = 500;
constexpr int kErrorTextBytes = 64;
constexpr int kTriangularDither = 2;
constexpr double kResamplerCutoff = 0.99;
// Reads that wait this long, several in a row, mean the device is live: the backlog is gone.
constexpr int64_t kLiveReadUs = 5000;
constexpr int kLiveReads = 2;
// The backlog counts as consumed this close to its estimate (the device delivers in fragments).
constexpr int64_t kBacklogSlackUs = 50 * 1000;
// Time stamps within this distance of the wall clock are taken to be wall-clock time stamps.
constexpr int64_t kWallClockWindowUs = 24LL * 3600 * 1000 * 1000;

// av_strerror writes the message for an FFmpeg error code into the zeroed buffer; the buffer size
// caps the text.
QString errorText(int code)
{
    char text[kErrorTextBytes] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
} // namespace

audioSource::audioSource()
    : inputs_ { PlatformLayer::soundInput(), PlatformLayer::soundDriver(), PlatformLayer::soundGuidePrompt() }
{
}

audioSource::audioSource(Inputs inputs)
    : inputs_(std::move(inputs))
{
}

audioSource::~audioSource()
{
    stop();
    if (capture_.joinable()) {
        capture_.join();
    }
    // Runs only after the capture thread is joined, so the input is not freed under a read in
    // progress.
    closeAudio();
}

std::string audioSource::getType()
{
    return type_;
}

std::string audioSource::constructSendJson()
{
    return contructAudioJSON();
}

std::string audioSource::contructAudioJSON()
{
    // Built only from constants, so every instance describes the same stream format.
    ZkMessage message("mediasource", "stream");
    message.addData("type", std::string("audio"));
    message.addData("id", std::string(kType));
    message.addData("samplerate", kSampleRate);
    message.addData("channel", kChannels);
    message.addData("bitepersample", kBytesPerSample);
    return message.toString();
}

void audioSource::start()
{
    std::lock_guard<std::mutex> guard(startStopLock_);
    // A second start while running neither spawns a thread nor reopens the device.
    if (threadAlive_ && run_.is(CaptureRunState::Running)) {
        return;
    }
    if (threadAlive_ && run_.is(CaptureRunState::Paused)) {
        // The paused thread was never told to stop: waiting for it to end would never return.
        run_.set(CaptureRunState::Running);
        return;
    }
    // Here no thread is live, but a finished one may still be joinable, for example after a stop
    // issued from the capture thread; assigning a new thread to a joinable std::thread would call
    // std::terminate.
    if (capture_.joinable()) {
        capture_.join();
    }
    run_.set(CaptureRunState::Running);
    // Set before the thread exists so a quick second start already sees it live; the thread resets
    // it on both of its exit paths.
    threadAlive_ = true;
    capture_ = std::thread(&audioSource::audioRecoderThread, this);
}

void audioSource::stop()
{
    std::lock_guard<std::mutex> guard(startStopLock_);
    run_.set(CaptureRunState::Stopped);
    // A blocking read gives up once stopped, so the thread ends promptly; a stop from the capture thread
    // itself leaves the join to the next start or the destructor.
    if (capture_.joinable() && capture_.get_id() != std::this_thread::get_id()) {
        capture_.join();
    }
}

void audioSource::pause()
{
    std::lock_guard<std::mutex> guard(startStopLock_);
    // Only a running capture pauses; a stopped source stays stopped, so the next start() makes a
    // fresh thread.
    if (run_.is(CaptureRunState::Running)) {
        run_.set(CaptureRunState::Paused);
    }
}

void audioSource::resume()
{
    std::lock_guard<std::mutex> guard(startStopLock_);
    if (run_.is(CaptureRunState::Paused)) {
        run_.set(CaptureRunState::Running);
    }
}

void audioSource::release() { }

void audioSource::releaseDevice()
{
    std::lock_guard<std::mutex> guard(startStopLock_);
    // A running or paused capture still reads the input, so closing it then is refused.
    if (!run_.is(CaptureRunState::Stopped)) {
        return;
    }
    if (capture_.joinable() && capture_.get_id() != std::this_thread::get_id()) {
        capture_.join();
    }
    // Still joinable only when called from the capture thread itself; the input then stays open
    // until the destructor.
    if (!capture_.joinable()) {
        closeAudio();
    }
}

void audioSource::setHandOffObserver(HandOffObserver observer)
{
    std::lock_guard<std::mutex> guard(startStopLock_);
    observer_ = std::move(observer);
}

void audioSource::initAudioDeviceCheck()
{
    // Without a driver there is no device name to look for, so nothing is checked or shown.
    if (!inputs_.driver) {
        return;
    }
    const QString name = inputs_.driver->deviceName();
    if (!checkVirtualAudioDevice(name)) {
        showInstallGuideDialog(name);
    }
}

bool audioSource::checkVirtualAudioDevice(const QString& name)
{
    for (const QString& device : inputs_.driver->inputDeviceNames()) {
        // Case-insensitive substring match: any input device whose name contains the driver's
        // device name counts as installed.
        if (device.contains(name, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void audioSource::showInstallGuideDialog(const QString& name)
{
    if (!inputs_.prompt) {
        return;
    }
    const QString text = QStringLiteral("检测到您的电脑未安装「") + name
        + QStringLiteral("」虚拟音频设备，该设备是录制系统声音的必要组件。");
    // A yes extracts and runs the installer; any false answer shows a warning with the driver's
    // manual steps instead.
    if (inputs_.prompt->ask(
            QStringLiteral("缺少必要组件"), text, QStringLiteral("是否立即安装？（安装过程需要管理员权限）"))) {
        runBlackHoleInstaller(extractBlackHoleInstaller());
        return;
    }
    const QString missing = QStringLiteral("缺失「") + name
        + QStringLiteral("」虚拟音频设备可能会导致镜像时没有声音，如需安装，请重启应用选择确认安装或手动安装。\n\n")
        + QStringLiteral("手动安装指引") + inputs_.driver->manualSteps();
    inputs_.prompt->notify(SoundGuidePrompt::Notice::Warning, QStringLiteral("关键组件缺失"), missing);
}

QString audioSource::extractBlackHoleInstaller()
{
    const QString source = inputs_.driver->installerResource();
    if (source.isEmpty()) {
        return {};
    }
    // The installer is copied into the driver's download folder under the resource's file name; an
    // empty source, a failed open or a failed write returns an empty path.
    const QString target = inputs_.driver->downloadFolder() + QStringLiteral("/") + QFileInfo(source).fileName();
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    if (out.write(in.readAll()) < 0) {
        return {};
    }
    return target;
}

void audioSource::runBlackHoleInstaller(const QString& path)
{
    // An empty path means extraction failed, so the user is told to install by hand and nothing is
    // run.
    if (path.isEmpty()) {
        inputs_.prompt->notify(
            SoundGuidePrompt::Notice::Critical, QStringLiteral("错误"), QStringLiteral("安装包提取失败，请手动安装。"));
        return;
    }
    inputs_.driver->runInstaller(path);
    inputs_.prompt->notify(SoundGuidePrompt::Notice::Information, QStringLiteral("安装提示"),
        QStringLiteral("请在弹出的安装窗口中完成操作：\n1. 跟随安装向导点击「继续」\n2. "
                       "若提示需要权限，请输入管理员密码\n3. 安装完成后，可能需要重启电脑生效"));
}

int audioSource::openAudio()
{
    // Only a complete set-up is ever kept, so an existing input means the whole chain is ready.
    if (input_) {
        return 0;
    }
    const CaptureInputTarget target
        = inputs_.sound ? inputs_.sound->loopbackInput(kSampleRate, kChannels) : CaptureInputTarget {};
    AVFormatContext* context = nullptr;
    int openError = 0;
    // Each outcome other than Opened logs and returns -1 without storing anything in input_.
    switch (CaptureInputOpener::open(target, &run_, &context, &openError)) {
    case CaptureInputOpener::Opened:
        break;
    case CaptureInputOpener::NoContext:
        qDebug() << "Failed to allocate format context";
        return -1;
    case CaptureInputOpener::NoFormat:
        qDebug().noquote() << QString::fromStdString(target.format) + " format not found";
        return -1;
    case CaptureInputOpener::NotOpened:
        qDebug().noquote() << "avformat_open_input failed:" << errorText(openError);
        return -1;
    }
    // From here on every failure calls closeAudio, which nulls input_ again and so keeps the early
    // return at the top meaning a complete set-up.
    input_ = context;
    if (avformat_find_stream_info(input_, nullptr) < 0) {
        qDebug() << "avformat_find_stream_info failed";
        closeAudio();
        return -1;
    }
    audioStreamIndex_ = -1;
    // The first audio stream is taken; packets from any other stream are dropped by the thread's
    // stream-index check.
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (input_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audioStreamIndex_ = static_cast<int>(i);
            break;
        }
    }
    // input_ stays open while decoder_ stays null, so the thread reads and drops every packet, and
    // later opens return at the top.
    if (audioStreamIndex_ < 0) {
        // Nothing to decode: every packet is discarded.
        ++opens_;
        return 0;
    }
    const AVCodecParameters* parameters = input_->streams[audioStreamIndex_]->codecpar;
    qDebug() << "Actual audio parameters:";
    qDebug() << "  Channels:" << parameters->ch_layout.nb_channels;
    qDebug() << "  Sample Rate:" << parameters->sample_rate;
    const char* formatName = av_get_sample_fmt_name(static_cast<AVSampleFormat>(parameters->format));
    qDebug() << "  Format:" << (formatName ? formatName : "unknown");

    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        qDebug() << "Unsupported codec";
        closeAudio();
        return -1;
    }
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_) {
        qDebug() << "Failed to allocate codec context";
        closeAudio();
        return -1;
    }
    if (avcodec_parameters_to_context(decoder_, parameters) < 0) {
        qDebug() << "avcodec_parameters_to_context failed";
        closeAudio();
        return -1;
    }
    if (avcodec_open2(decoder_, codec, nullptr) < 0) {
        qDebug() << "avcodec_open2 failed";
        closeAudio();
        return -1;
    }
    AVChannelLayout inputLayout;
    // The resampler needs a concrete layout, so an unspecified order gets the default layout for
    // that channel count; the copy is released right after use.
    if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&inputLayout, decoder_->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&inputLayout, &decoder_->ch_layout);
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // The output is fixed whatever the device delivers: for example 48000 Hz stereo float becomes
    // 44100 Hz mono signed 16-bit.
    const int made = swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_S16, kSampleRate, &inputLayout,
        decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (made < 0 || !resampler_) {
        qDebug().noquote() << "swr_alloc_set_opts2 failed:" << errorText(made);
        closeAudio();
        return -1;
    }
    // These options are set before swr_init, which reads them when it initialises.
    av_opt_set_int(resampler_, "dither_method", kTriangularDither, 0);
    av_opt_set_double(resampler_, "cutoff", kResamplerCutoff, 0);
    const int initialised = swr_init(resampler_);
    if (initialised < 0) {
        qDebug().noquote() << "swr_init failed:" << errorText(initialised);
        closeAudio();
        return -1;
    }
    // Counted after a full set-up (and in the no-audio case above), not when the early return at
    // the top reuses the device.
    ++opens_;
    return 0;
}

void audioSource::closeAudio()
{
    // Each free call accepts a null pointer and nulls the one it frees, so closeAudio works after
    // a partial open and when called twice.
    swr_free(&resampler_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&input_);
    audioStreamIndex_ = -1;
}

int audioSource::convertAudio(AVFrame* frame, uint8_t** out, int* outSamples)
{
    // A zero or negative rate would be a divisor in the rescale below.
    if (frame->sample_rate <= 0) {
        return -1;
    }
    // Room for everything the resampler holds plus this frame, counted at the output rate.
    const int64_t capacity = av_rescale_rnd(swr_get_delay(resampler_, frame->sample_rate) + frame->nb_samples,
        kSampleRate, frame->sample_rate, AV_ROUND_UP);
    // The upper bound keeps capacity times kBytesPerSample within an int.
    if (capacity <= 0 || capacity > INT32_MAX / kBytesPerSample
        || av_samples_alloc(out, nullptr, kChannels, static_cast<int>(capacity), AV_SAMPLE_FMT_S16, 0) < 0) {
        qDebug() << "Failed to allocate samples";
        return -1;
    }
    // converted can be below capacity, and only that many samples are reported; on success the
    // caller owns *out and frees it with av_freep.
    const int converted = swr_convert(resampler_, out, static_cast<int>(capacity),
        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        qDebug().noquote() << "swr_convert failed:" << errorText(converted);
        av_freep(out);
        return -1;
    }
    *outSamples = converted;
    return 0;
}

int64_t audioSource::packetDurationUs(const AVPacket* packet) const
{
    const AVStream* stream = input_->streams[packet->stream_index];
    const AVCodecParameters* parameters = stream->codecpar;
    // For codecs with a fixed bit width the duration follows from the byte count: 16-bit stereo at
    // 48000 Hz is 4 bytes per frame, so 19200 bytes are 4800 frames and 100000 us; other codecs
    // use the packet's duration rescaled to microseconds.
    const int bytesPerFrame = av_get_bits_per_sample(parameters->codec_id) / 8 * parameters->ch_layout.nb_channels;
    if (bytesPerFrame > 0 && parameters->sample_rate > 0) {
        return int64_t(packet->size) / bytesPerFrame * 1000000 / parameters->sample_rate;
    }
    return av_rescale_q(packet->duration, stream->time_base, AVRational { 1, 1000000 });
}

void audioSource::audioRecoderThread()
{
    // A reused device kept recording while no run read it; that much sound is waiting and is not sent.
    const int64_t runStartUs = av_gettime();
    // Read before openAudio: a set input_ means the device survived the last run, and the time
    // since its last read estimates what it buffered; a fresh open has no backlog.
    int64_t backlogUs = input_ ? runStartUs - lastReadWallUs_ : 0;
    int64_t skippedUs = 0;
    int waitedReads = 0;
    if (openAudio() != 0) {
        threadAlive_ = false;
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int retryMs = kFirstRetryMs;
    // A failed packet or frame allocation skips the loop and goes straight to cleanup.
    while (packet && frame && !run_.is(CaptureRunState::Stopped)) {
        const int64_t readStartUs = av_gettime();
        const int read = av_read_frame(input_, packet);
        const int64_t readWallUs = av_gettime();
        lastReadWallUs_ = readWallUs;
        if (read < 0) {
            // A failing device is retried with growing pauses, never in a tight loop.
            if (!run_.waitBeforeRetry(retryMs)) {
                break;
            }
            // Pauses double from 5 ms through 10, 20 and so on up to 500 ms, and drop back to 5
            // after a good read.
            retryMs = std::min(retryMs * 2, kLongestRetryMs);
            continue;
        }
        retryMs = kFirstRetryMs;
        if (backlogUs > 0 && packet->stream_index == audioStreamIndex_) {
            // Caught up once everything recorded before now has been read, or once reads wait for the device
            // (a device that overflowed held less than the estimate).
            const bool caughtUp = skippedUs >= backlogUs + (readWallUs - runStartUs) - kBacklogSlackUs;
            // Only consecutive slow reads count toward kLiveReads; one fast read resets the count.
            waitedReads = readWallUs - readStartUs >= kLiveReadUs ? waitedReads + 1 : 0;
            if (!caughtUp && waitedReads < kLiveReads) {
                // At least 1 us per skipped packet, so a packet of unknown duration still advances
                // the count.
                skippedUs += std::max<int64_t>(1, packetDurationUs(packet));
                av_packet_unref(packet);
                continue;
            }
            backlogUs = 0;
        }
        const bool wanted = decoder_ && packet->stream_index == audioStreamIndex_;
        if (wanted && avcodec_send_packet(decoder_, packet) >= 0) {
            const int64_t stampUs = packet->pts;
            // A pts no more than a day before the read time is taken as wall-clock microseconds
            // and reported as the capture time; otherwise the read time is reported.
            const bool wallStamped = stampUs != AV_NOPTS_VALUE && stampUs > readWallUs - kWallClockWindowUs;
            // One packet can yield zero or several frames; each is resampled and sent as its own
            // block, all with the packet's stamp.
            while (avcodec_receive_frame(decoder_, frame) >= 0) {
                uint8_t* out = nullptr;
                int samples = 0;
                if (convertAudio(frame, &out, &samples) == 0) {
                    sendDataMessage(reinterpret_cast<const char*>(out), static_cast<size_t>(samples) * kBytesPerSample);
                    if (observer_) {
                        // Called after the block is handed over, with the number of samples
                        // actually sent.
                        observer_(wallStamped ? stampUs : readWallUs, av_gettime(), samples);
                    }
                    av_freep(&out);
                }
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
        // A pause takes hold only after the current packet is fully handled.
        run_.waitWhilePaused();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    threadAlive_ = false;
}
