// Received media on this machine's real parts: a 1080p I420 frame through the stream listener and the OpenGL
// view (beside a memcpy of the frame and FFmpeg's own I420-to-RGBA conversion, the software-rendering anchor),
// painted against delivered frames, and received sound's latency and queue depth on the null sink.
#include <QApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QSurfaceFormat>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "BenchRatios.h"
#include "media/render/I420Layout.h"
#include "media/render/YUVOpenGLWidget.h"
#include "media/render/videoStreamListener.h"
#include "media/sound/AudioPlayer.h"
#include "media/sound/audioStreamListener.h"
#include "support/MonitorRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Frame
{
    Frame()
    {
        const auto layout = *I420Layout::fromSize(kWidth, kHeight);
        y.resize(layout.lumaBytes());
        u.resize(layout.chromaBytes());
        v.resize(layout.chromaBytes());
        for (size_t i = 0; i < y.size(); ++i) {
            y[i] = char(i * 7);
        }
        std::memset(u.data(), 90, u.size());
        std::memset(v.data(), 170, v.size());
    }
    std::vector<char> y;
    std::vector<char> u;
    std::vector<char> v;
};

const Frame& frame()
{
    static const Frame f;
    return f;
}

// The view with its paint reachable, so one paint can be timed to completion.
class TimedView : public YUVOpenGLWidget
{
public:
    TimedView()
        : YUVOpenGLWidget(true, nullptr)
    {
    }
    void paintOnce()
    {
        makeCurrent();
        paintGL();
        context()->functions()->glFinish();
        doneCurrent();
    }
    std::atomic<int> paints { 0 };

protected:
    void paintGL() override
    {
        ++paints;
        YUVOpenGLWidget::paintGL();
    }
};

// Runs the event loop until the view is on screen, or for at most `timeoutMs`.
bool showAndWait(QWidget& view, int timeoutMs)
{
    view.show();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (view.windowHandle() != nullptr && view.windowHandle()->isExposed()) {
            return true;
        }
    }
    return false;
}

void spin(int ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// ---- Video ----------------------------------------------------------------------------------------------

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<char> out(frame().y.size() + 2 * frame().u.size());
    for (auto _ : state) {
        std::memcpy(out.data(), frame().y.data(), frame().y.size());
        std::memcpy(out.data() + frame().y.size(), frame().u.data(), frame().u.size());
        std::memcpy(out.data() + frame().y.size() + frame().u.size(), frame().v.data(), frame().v.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// What the hub's delivering thread spends per frame (it holds the bridge's video lock meanwhile).
void BM_DeliverFrame(benchmark::State& state)
{
    videoStreamListener listener;
    listener.startListening();
    const VideoFrameInfo info { kWidth, kHeight, 0, const_cast<char*>(frame().y.data()),
        const_cast<char*>(frame().u.data()), const_cast<char*>(frame().v.data()) };
    for (auto _ : state) {
        listener.processVideoFrame(info);
        // The GUI side takes the frame, as it would between deliveries.
        listener.swapRendingFrame();
    }
}
BENCHMARK(BM_DeliverFrame)->Unit(benchmark::kMicrosecond);

void BM_FfmpegI420ToRgba(benchmark::State& state)
{
    SwsContext* scaler = sws_getContext(
        kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    const uint8_t* planes[3] = { reinterpret_cast<const uint8_t*>(frame().y.data()),
        reinterpret_cast<const uint8_t*>(frame().u.data()), reinterpret_cast<const uint8_t*>(frame().v.data()) };
    const int strides[3] = { kWidth, kWidth / 2, kWidth / 2 };
    uint8_t* out[1] = { rgba.data() };
    const int outStrides[1] = { kWidth * 4 };
    for (auto _ : state) {
        sws_scale(scaler, planes, strides, 0, kHeight, out, outStrides);
        benchmark::DoNotOptimize(rgba.data());
    }
    sws_freeContext(scaler);
}
BENCHMARK(BM_FfmpegI420ToRgba)->Unit(benchmark::kMicrosecond);

// GUI thread: take the frame, copy the planes, upload three textures and draw (to completion).
void BM_UploadAndPaint(benchmark::State& state)
{
    TimedView view;
    view.setFixedSize(996, 560);
    if (!showAndWait(view, 10000)) {
        state.SkipWithError("no X server (run through scripts/bench)");
        return;
    }
    view.startPlaying();
    auto listener = view.videoListener();
    listener->startListening();
    const VideoFrameInfo info { kWidth, kHeight, 0, const_cast<char*>(frame().y.data()),
        const_cast<char*>(frame().u.data()), const_cast<char*>(frame().v.data()) };
    for (auto _ : state) {
        state.PauseTiming();
        listener->processVideoFrame(info);
        state.ResumeTiming();
        view.slotShowYuv();
        view.paintOnce();
    }
}
BENCHMARK(BM_UploadAndPaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A hub thread delivering 60 frames a second for three seconds while the GUI loop runs.
void BM_PaintedAgainstDelivered(benchmark::State& state)
{
    constexpr int kFps = 60;
    constexpr int kSeconds = 3;
    for (auto _ : state) {
        TimedView view;
        view.setFixedSize(996, 560);
        if (!showAndWait(view, 10000)) {
            state.SkipWithError("no X server (run through scripts/bench)");
            return;
        }
        view.startPlaying();
        view.videoListener()->startListening();
        spin(200);
        view.paints = 0;
        std::atomic<int> delivered { 0 };
        std::atomic<bool> done { false };
        std::thread hub([&] {
            const VideoFrameInfo info { kWidth, kHeight, 0, const_cast<char*>(frame().y.data()),
                const_cast<char*>(frame().u.data()), const_cast<char*>(frame().v.data()) };
            const auto start = Clock::now();
            for (int i = 0; i < kFps * kSeconds; ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / kFps));
                view.videoListener()->processVideoFrame(info);
                ++delivered;
            }
            done = true;
        });
        const auto start = Clock::now();
        while (!done.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        hub.join();
        spin(100);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["delivered"] = delivered.load();
        state.counters["painted"] = view.paints.load();
        state.counters["painted_per_delivered"] = double(view.paints.load()) / std::max(1, delivered.load());
    }
}
BENCHMARK(BM_PaintedAgainstDelivered)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Sound ----------------------------------------------------------------------------------------------
//
// What each part of the output costs in hand-off to tone onset, on the null sink (anchor: the sound server's own
// client at 20 ms, about 190 ms; the sink and its monitor make most of that):
// - The output's buffer. Left to the system it is 250 ms, and playback starts only once it is full, so all of
//   it is heard late: about 425 ms. At 20 ms (one block) about 185 ms, but a block that comes a little late
//   empties it. At 40 ms about 210-230 ms, with an underrun or two under 1 % skew once the machine is busy
//   (load average near 20 on 8 cores). At 60 ms (AudioWorker::kOutputBufferMs) about 235-255 ms and none.
// - The period: 20 ms, fixed by the output; with a pushing writer it only paces its own timer.
// - The pending limit (300 ms) costs nothing while the output keeps up; it bounds what a fast sender's
//   surplus can add (1 % skew: about 100 ms after ten seconds), beyond which whole blocks are dropped.
// - The first write happens as the first block reaches the worker; the output is made when the first frame
//   arrives, so nothing waits for a timer.

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBlockMs = 20;
constexpr double kToneHz = 1000.0;
constexpr double kThreshold = 3000.0;

AudioFrameInfo soundBlock(bool tone, int64_t& frameIndex)
{
    AudioFrameInfo block;
    block.channel = kChannels;
    block.sampleRate = kRate;
    const int frames = kRate * kBlockMs / 1000;
    block.data.resize(size_t(frames) * kChannels * 2);
    auto* out = reinterpret_cast<int16_t*>(block.data.data());
    for (int f = 0; f < frames; ++f, ++frameIndex) {
        const auto value = tone ? int16_t(12000 * std::sin(2 * M_PI * kToneHz * double(frameIndex) / kRate)) : 0;
        for (int c = 0; c < kChannels; ++c) {
            *out++ = value;
        }
    }
    block.length = int(block.data.size());
    return block;
}

// Paces blocks into `sink` at `speed` times real time; `toneFrom` is the first block that carries the tone.
Clock::time_point feed(int blocks, int toneFrom, double speed, const std::function<void(AudioFrameInfo)>& sink)
{
    int64_t frameIndex = 0;
    Clock::time_point toneAt {};
    const auto start = Clock::now();
    for (int i = 0; i < blocks; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i * kBlockMs * 1000 / speed)));
        if (i == toneFrom) {
            toneAt = Clock::now();
        }
        sink(soundBlock(i >= toneFrom, frameIndex));
    }
    return toneAt;
}

// A second of silence, then the tone: the time from its hand-off to its first sound in the sink's monitor.
void measureToneOnset(
    benchmark::State& state, MonitorRecorder& recorder, const std::function<void(AudioFrameInfo)>& sink)
{
    const size_t before = recorder.samples().size();
    const auto toneAt = feed(75, 50, 1.0, sink);
    recorder.waitForSamples(recorder.samples().size() + kRate, 10000);
    const size_t onset = MonitorRecorder::firstLoud(recorder.samples(), before, kToneHz, kThreshold);
    if (onset == SIZE_MAX) {
        state.SkipWithError("the tone never reached the sink");
        return;
    }
    const double latencyMs = std::chrono::duration<double, std::milli>(recorder.timeOfSample(onset) - toneAt).count();
    state.SetIterationTime(latencyMs / 1000.0);
    state.counters["latency_ms"] = latencyMs;
}

void BM_SoundHandOffToToneOnset(benchmark::State& state)
{
    for (auto _ : state) {
        MonitorRecorder recorder;
        if (!recorder.start(10000)) {
            state.SkipWithError("no sound server (run through scripts/bench)");
            return;
        }
        audioStreamListener listener;
        listener.startListening();
        measureToneOnset(state, recorder, [&](AudioFrameInfo block) { listener.onMediaAudioStream(nullptr, block); });
        listener.stopListening();
    }
}
BENCHMARK(BM_SoundHandOffToToneOnset)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: the same tone written straight into the sound server by its own client, with a 20 ms latency.
void BM_ServerToneOnset(benchmark::State& state)
{
    for (auto _ : state) {
        MonitorRecorder recorder;
        if (!recorder.start(10000)) {
            state.SkipWithError("no sound server (run through scripts/bench)");
            return;
        }
        QProcess pacat;
        pacat.start("pacat",
            { "--playback", "--device=vsink", "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=20",
                "--raw" });
        if (!pacat.waitForStarted(5000)) {
            state.SkipWithError("pacat is missing");
            return;
        }
        measureToneOnset(state, recorder, [&](AudioFrameInfo block) {
            pacat.write(reinterpret_cast<const char*>(block.data.data()), qint64(block.data.size()));
            pacat.waitForBytesWritten(100);
        });
        pacat.closeWriteChannel();
        pacat.waitForFinished(5000);
    }
}
BENCHMARK(BM_ServerToneOnset)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sender whose clock runs 1 % fast for ten seconds: how deep our queues get, and what is dropped.
void BM_SoundQueueUnderClockSkew(benchmark::State& state)
{
    constexpr int kBlocks = 500;
    for (auto _ : state) {
        MonitorRecorder turn; // only for its turn on the shared sink
        if (!turn.start(10000)) {
            state.SkipWithError("no sound server (run through scripts/bench)");
            return;
        }
        audioStreamListener listener;
        listener.startListening();
        std::atomic<bool> done { false };
        int maxQueuedMs = 0;
        int maxPendingBytes = 0;
        quint64 underruns = 0;
        std::thread sender([&] {
            feed(kBlocks, 0, 1.01, [&](AudioFrameInfo block) { listener.onMediaAudioStream(nullptr, block); });
            done = true;
        });
        while (!done.load()) {
            maxQueuedMs = std::max(maxQueuedMs, listener.queuedMs());
            maxPendingBytes = std::max(maxPendingBytes, listener.player()->pendingBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sender.join();
        // Read before the output drains after the last block, which is an underrun of its own.
        underruns = listener.player()->underruns();
        const double bytesPerMs = kRate * kChannels * 2 / 1000.0;
        state.SetIterationTime(kBlocks * kBlockMs / 1.01 / 1000.0);
        state.counters["surplus_ms"] = kBlocks * kBlockMs * 0.01 / 1.01;
        state.counters["max_queue_ms"] = maxQueuedMs;
        state.counters["max_output_pending_ms"] = maxPendingBytes / bytesPerMs;
        state.counters["dropped_blocks"] = double(listener.droppedFrames() + listener.player()->droppedBlocks());
        state.counters["underruns"] = double(underruns);
        listener.stopListening();
    }
}
BENCHMARK(BM_SoundQueueUnderClockSkew)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    // The view logs every paint at debug level; that would be timed too.
    QLoggingCategory::setFilterRules("*.debug=false");
    return bench::runWithRatios(argc, argv,
        { { "BM_DeliverFrame", "BM_MemcpyFrame" }, { "BM_UploadAndPaint/min_time:2.000", "BM_FfmpegI420ToRgba" },
            { "BM_SoundHandOffToToneOnset/iterations:3/manual_time", "BM_ServerToneOnset/iterations:3/manual_time" } });
}
