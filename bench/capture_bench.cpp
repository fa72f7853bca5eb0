// Screen and sound capture, measured: the conversion of one frame beside one memcpy of it (the physical
// floor), the whole screen pipeline on the X display beside the ffmpeg tool capturing the same display, and
// the sound source's drift and latency against the wall clock.

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/time.h>
}

#include "BenchProcess.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "media/capture/FrameConverter.h"
#include "media/capture/audioSource.h"
#include "media/capture/videoSource.h"
#include "platform/ProgramEnvironment.h"
#include "platform/capture/CaptureRegion.h"
#include "platform/capture/LogSoundGuidePrompt.h"
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/capture/linux/X11GrabScreenInput.h"
#include "platform/capture/linux/XvfbVirtualDisplay.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/record/RecordingHub.h"

namespace {

constexpr int kFullHdWidth = 1920;
constexpr int kFullHdHeight = 1080;
constexpr int k4kWidth = 3840;
constexpr int k4kHeight = 2160;
constexpr int kPipelineSeconds = 4;
constexpr int kSoundSeconds = 20;
constexpr int kAnchorRepeats = 30;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One memcpy of a 1080p RGBA frame, the floor every figure is compared with; measured once per run.
double memcpyAnchorMs()
{
    static const double anchor = [] {
        // 1920 × 1080 × 4 = 8,294,400 bytes, one 1080p frame at four bytes per pixel.
        const size_t bytes = size_t(kFullHdWidth) * kFullHdHeight * 4;
        std::vector<uint8_t> from(bytes, 1);
        std::vector<uint8_t> to(bytes, 0);
        std::vector<double> times;
        for (int i = 0; i < kAnchorRepeats; ++i) {
            const auto start = Clock::now();
            std::memcpy(to.data(), from.data(), bytes);
            // DoNotOptimize and ClobberMemory make the copy observable, so the compiler cannot
            // drop or merge it across repeats.
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            times.push_back(millisecondsSince(start));
        }
        std::sort(times.begin(), times.end());
        // With the 30 repeats the sorted list has an even count, so this takes element 15, the
        // upper of the two middle values, not their mean.
        return times[times.size() / 2];
    }();
    return anchor;
}

// Allocates a bgr0 frame of the given size filled with a pattern. The caller owns it and releases
// it with av_frame_free.
AVFrame* screenFrame(int width, int height)
{
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_BGR0;
    av_frame_get_buffer(frame, 64);
    for (int y = 0; y < height; ++y) {
        // Rows are addressed through linesize because the 64-byte-aligned buffer may pad each row
        // beyond width × 4 bytes.
        auto* row = reinterpret_cast<uint32_t*>(frame->data[0] + size_t(y) * frame->linesize[0]);
        for (int x = 0; x < width; ++x) {
            // Each pixel gets a value mixed from x and y, so the converter never sees a uniform
            // image.
            row[x] = uint32_t(x * 2654435761u ^ y * 40503u);
        }
    }
    return frame;
}

void BM_Memcpy1080pRgba(benchmark::State& state)
{
    const size_t bytes = size_t(kFullHdWidth) * kFullHdHeight * 4;
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    // Reports the once-per-run anchor beside the loop's own time, so the copy can be read against
    // the table.
    state.counters["memcpy_ms"] = memcpyAnchorMs();
}
BENCHMARK(BM_Memcpy1080pRgba)->Unit(benchmark::kMillisecond);

// Conversion of one captured bgr0 frame to the RGBA stream, per path, with the ratio to one memcpy of the
// stream frame: the two alternate, and the medians are compared.
void BM_ConvertFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto path = static_cast<FrameConverter::Path>(state.range(2));
    AVFrame* frame = screenFrame(width, height);
    int targetWidth = 0;
    int targetHeight = 0;
    // The copy anchor uses the target size, not the source size. For a 4K source, the conversion
    // is compared with one copy of the stream frame it produces.
    FrameConverter::targetSize(width, height, false, &targetWidth, &targetHeight);
    FrameConverter converter(path);
    const size_t bytes = size_t(targetWidth) * targetHeight * 4;
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes, 0);
    std::vector<double> convertMs;
    std::vector<double> copyMs;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(converter.convert(frame, targetWidth, targetHeight));
        convertMs.push_back(millisecondsSince(start));
        // Paused so the library's own time covers only the conversion. The memcpy is timed by hand
        // for the anchor, alternating with each conversion.
        state.PauseTiming();
        start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        copyMs.push_back(millisecondsSince(start));
        state.ResumeTiming();
    }
    // percentile sorts a copy and takes index min(n−1, ⌊0.5·n⌋). For 10 samples that is index 5.
    const double perFrameMs = bench::percentile(convertMs, 0.5);
    const double anchorMs = bench::percentile(copyMs, 0.5);
    state.SetLabel(path == FrameConverter::Path::Auto ? "fast-path" : "ffmpeg-scaler");
    state.counters["ms_per_frame"] = perFrameMs;
    state.counters["memcpy_ms"] = anchorMs;
    // For example, 3.0 ms per frame against a 2.0 ms copy gives 1.5.
    state.counters["x_memcpy"] = perFrameMs / anchorMs;
    // A 3840 × 2160 source has 8,294,400 pixels. When that exceeds kMaxStreamPixels, the frame
    // must be scaled, and the goal is 6 × memcpy instead of 1.2.
    state.counters["goal_x_memcpy"] = width * height > FrameConverter::kMaxStreamPixels ? 6 : 1.2;
    av_frame_free(&frame);
}
BENCHMARK(BM_ConvertFrame)
    ->ArgNames({ "w", "h", "scaler" })
    ->Args({ kFullHdWidth, kFullHdHeight, int(FrameConverter::Path::Auto) })
    ->Args({ kFullHdWidth, kFullHdHeight, int(FrameConverter::Path::Scaler) })
    ->Args({ k4kWidth, k4kHeight, int(FrameConverter::Path::Auto) })
    ->Args({ k4kWidth, k4kHeight, int(FrameConverter::Path::Scaler) })
    ->Unit(benchmark::kMillisecond);

// CPU of the ffmpeg tool per frame capturing the same region and converting it to RGBA.
double ffmpegCpuMsPerFrame(const CaptureRegion& region, int frames)
{
    const std::string size = std::to_string(region.width) + "x" + std::to_string(region.height);
    // The display name followed by ".0+x,y", the x11grab form for a screen and offset.
    const std::string input = region.display + ".0+" + std::to_string(region.x) + "," + std::to_string(region.y);
    const std::string count = std::to_string(frames);
    std::vector<std::string> args
        = { "ffmpeg", "-loglevel", "fatal", "-f", "x11grab", "-framerate", "30", "-video_size", size, "-draw_mouse",
              "1", "-i", input, "-frames:v", count, "-pix_fmt", "rgba", "-f", "null", "-" };
    // childCpuMs gives 0 when ffmpeg cannot be started, so the per-frame figure is then 0 too.
    return bench::childCpuMs(std::move(args)) / frames;
}

std::shared_ptr<RecordingHub> hub()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Stood in, not set: the environment must not change once a second thread may run.
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
        DiZazaDuviriCore::getInstance()->init();
    });
    auto recording = RecordingHub::current();
    recording->setMediaKeepLimit(1);
    return recording;
}

// The whole screen pipeline on a real X display: capture, conversion, descriptor and hand-off to the hub.
void runScreenPipeline(benchmark::State& state, const CaptureRegion& region)
{
    auto recording = hub();
    // Guards latenciesMs: the observer appends under it, and the read after the loop takes it as
    // well.
    std::mutex lock;
    std::vector<double> latenciesMs;
    for (auto _ : state) {
        auto source = std::make_shared<videoSource>(videoSource::Inputs {
            std::make_shared<X11GrabScreenInput>(), std::make_shared<X11DisplayGeometry>(region.display) });
        source->setHandOffObserver([&](int64_t captureUs, int64_t handOffUs) {
            std::lock_guard<std::mutex> guard(lock);
            latenciesMs.push_back((handOffUs - captureUs) / 1000.0);
        });
        // getrusage(RUSAGE_SELF) counts every thread of this process, so the figure covers
        // capture, conversion and hub hand-off together.
        const double cpuBefore = bench::processCpuMs();
        const auto start = Clock::now();
        source->start();
        std::this_thread::sleep_for(std::chrono::seconds(kPipelineSeconds));
        source->stop();
        const double cpuMs = bench::processCpuMs() - cpuBefore;
        const auto stats = source->stats();
        // Clamped to at least 1 so that a run delivering nothing reports the whole CPU time
        // instead of dividing by zero.
        const double delivered = std::max<double>(1, double(stats.delivered));
        // Manual time is the wall time from start to stop, about kPipelineSeconds plus start and
        // stop costs.
        state.SetIterationTime(millisecondsSince(start) / 1000.0);
        state.counters["cpu_ms_per_frame"] = cpuMs / delivered;
        state.counters["delivered"] = double(stats.delivered);
        state.counters["captured"] = double(stats.captured);
        state.counters["delivered_per_captured"] = double(stats.delivered) / std::max<double>(1, stats.captured);
        // ffmpeg is asked for as many frames as the pipeline would deliver in the same seconds at
        // its rate. It runs after the source stopped, so the two never share the CPU.
        const double ffmpegMs = ffmpegCpuMsPerFrame(region, kPipelineSeconds * videoSource::kFramesPerSecond);
        state.counters["ffmpeg_cpu_ms_per_frame"] = ffmpegMs;
        // 0 marks that ffmpeg could not be run, not that the pipeline was free.
        state.counters["x_ffmpeg"] = ffmpegMs > 0 ? (cpuMs / delivered) / ffmpegMs : 0;
        state.counters["x_memcpy"] = (cpuMs / delivered) / memcpyAnchorMs();
    }
    std::lock_guard<std::mutex> guard(lock);
    // For 100 latencies, p50 is element 50 and p99 element 99 of the sorted list.
    state.counters["latency_p50_ms"] = bench::percentile(latenciesMs, 0.5);
    state.counters["latency_p99_ms"] = bench::percentile(latenciesMs, 0.99);
}

void BM_ScreenPipeline1080p(benchmark::State& state)
{
    CaptureRegion region;
    // Skips when no display region can be found, so the run carries on with the other benchmarks.
    if (!X11DisplayGeometry().mainDisplayRegion(&region)) {
        state.SkipWithError("no X display");
        return;
    }
    runScreenPipeline(state, region);
}
BENCHMARK(BM_ScreenPipeline1080p)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScreenPipeline4kScaledTo1080p(benchmark::State& state)
{
    // The private server lives until this function returns, so it stays up for the whole pipeline
    // run.
    XvfbVirtualDisplay large(k4kWidth, k4kHeight, 600);
    CaptureRegion region;
    // A create() result of 0 or a missing region both mean there is no 4K display to capture.
    if (large.create() == 0 || !large.region(&region)) {
        state.SkipWithError("no private 4K X server");
        return;
    }
    runScreenPipeline(state, region);
}
BENCHMARK(BM_ScreenPipeline4kScaledTo1080p)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sound from the loopback over a long run: samples handed off against the wall clock, and the delay
// from capture to hand-off.
void BM_SoundDriftAndLatency(benchmark::State& state)
{
    // Called only so the recording hub and core exist before the sound source hands off.
    hub();
    std::mutex lock;
    std::vector<double> latenciesMs;
    int64_t samples = 0;
    int64_t firstUs = 0;
    int64_t lastUs = 0;
    for (auto _ : state) {
        auto source = std::make_shared<audioSource>(audioSource::Inputs { std::make_shared<PulseSoundInput>(),
            std::make_shared<PulseLoopbackSoundDriver>(), std::make_shared<LogSoundGuidePrompt>() });
        source->setHandOffObserver([&](int64_t captureUs, int64_t handOffUs, int count) {
            std::lock_guard<std::mutex> guard(lock);
            // Counted from the first hand-off, so the device's start-up does not count as drift.
            if (firstUs == 0) {
                firstUs = handOffUs;
            } else {
                samples += count;
            }
            lastUs = handOffUs;
            latenciesMs.push_back((handOffUs - captureUs) / 1000.0);
        });
        const auto start = Clock::now();
        source->start();
        std::this_thread::sleep_for(std::chrono::seconds(kSoundSeconds));
        source->stop();
        state.SetIterationTime(millisecondsSince(start) / 1000.0);
    }
    std::lock_guard<std::mutex> guard(lock);
    // The span between the first and last hand-off, not the 20 s run, so start-up and stop delays
    // are excluded.
    const double seconds = (lastUs - firstUs) / 1e6;
    if (seconds <= 0) {
        state.SkipWithError("no sound arrived");
        return;
    }
    // The sample count a perfect clock would produce over that span: seconds × kSampleRate.
    const double expected = seconds * audioSource::kSampleRate;
    state.counters["seconds"] = seconds;
    state.counters["samples"] = double(samples);
    state.counters["expected_samples"] = expected;
    state.counters["samples_per_expected"] = samples / expected;
    // Surplus or missing samples expressed as time. At a rate of 48000 per second, 480 extra
    // samples would give +10 ms.
    state.counters["drift_ms"] = (samples - expected) * 1000.0 / audioSource::kSampleRate;
    state.counters["latency_p50_ms"] = bench::percentile(latenciesMs, 0.5);
    state.counters["latency_p99_ms"] = bench::percentile(latenciesMs, 0.99);
}
BENCHMARK(BM_SoundDriftAndLatency)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs, for the Qt-based sources and core
    // to use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The core is shut down after every benchmark has finished, while the application object still
    // exists.
    DiZazaDuviriCore::getInstance()->shutdown();
    return 0;
}
