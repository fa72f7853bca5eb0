// The whole program mirroring: the real main window on the simulated receiver, Mirror pressed as a user does,
// the main display and the default sink's monitor captured for a while. Printed: capture-to-hub latency,
// frames per second and dropped frames, and the process's CPU beside the ffmpeg tool doing the same capture
// (screen with the cursor and sound in, raw RGBA and 16-bit mono 44100 Hz out), with the ratio. The stand-in
// receiver's own work on each frame (copy, check, hash) is timed alone, so the ratio can be read without it.
#include "BenchProcess.h"
#include "cast/core/DiZazaDuviri.h"
#include "media/capture/videoSource.h"
#include "platform/capture/CaptureRegion.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimScript.h"
#include "screens/connected/ConnectedWidget.h"
#include "services/ConfigManager.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/FakeNetworkInfo.h"
#include "support/ShellConnect.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMirrorSeconds = 20;
constexpr int kWaitMs = 15000;
constexpr int kShareRepeats = 200;

using Clock = std::chrono::steady_clock;

// Runs the event loop for the given time.
void runLoopFor(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// CPU of the ffmpeg tool capturing the same screen region with the cursor and the default monitor for as long.
double ffmpegCpuMs(const CaptureRegion& region, int seconds)
{
    const std::string size = std::to_string(region.width) + "x" + std::to_string(region.height);
    const std::string input = region.display + ".0+" + std::to_string(region.x) + "," + std::to_string(region.y);
    const std::string duration = std::to_string(seconds);
    // Both inputs are limited, so both outputs end.
    std::vector<std::string> args = { "ffmpeg", "-loglevel", "fatal", "-f", "x11grab", "-framerate", "30",
        "-draw_mouse", "1", "-video_size", size, "-t", duration, "-i", input, "-f", "pulse", "-t", duration, "-i",
        "@DEFAULT_MONITOR@", "-map", "0:v", "-pix_fmt", "rgba", "-f", "rawvideo", "-y", "/dev/null", "-map", "1:a",
        "-ac", "1", "-ar", "44100", "-f", "s16le", "-y", "/dev/null" };
    return bench::childCpuMs(std::move(args));
}

// The stand-in receiver's work on one full-size frame, alone: milliseconds per frame.
double receiverShareMs(int width, int height)
{
    SimMediaIntake intake;
    const std::string descriptor = videoSource::contructVideoJSON(width, height);
    const std::vector<char> frame(size_t(width) * height * 4, 7);
    const auto start = Clock::now();
    for (int i = 0; i < kShareRepeats; ++i) {
        intake.take(descriptor, frame);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kShareRepeats;
}

struct Figures
{
    double p50Ms = 0;
    double p99Ms = 0;
    double fps = 0;
    double dropped = 0;
    double appCpuMs = 0;
    double ffmpegCpuMs = 0;
    double shareMs = 0;
    double frames = 0;
};
Figures g_figures;
bool g_ran = false;

void BM_MirrorRoad1080p(benchmark::State& state)
{
    CaptureRegion region;
    if (!X11DisplayGeometry().mainDisplayRegion(&region)) {
        state.SkipWithError("no X display");
        return;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("OSTREVA_LOG_DIR", (home.path() + "/log").toUtf8());
    qputenv("TMPDIR", home.path().toUtf8());
    // Owner-only as made, so it serves as the runtime folder that holds the lock.
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("OSTREVA_HUB", "sim");
    // The receivers stand on loopback: the program sees a wired network there, so it takes them as local.
    auto network = FakeNetworkInfo::install();
    network->setInterfaces({ FakeNetworkInfo::interface("eth0", QNetworkInterface::Ethernet, { "127.0.0.5" }) });
    qRegisterMetaType<std::string>("std::string");
    DiZazaDuviri::getInstance()->init();
    SimHub::current()->setReceivers(SimScript::defaultReceivers());

    AppStartup startup;
    if (!startup.start() || !startup.window()) {
        state.SkipWithError("the program did not start");
        return;
    }
    MainWindow* window = startup.window();
    auto sim = SimHub::current();
    const int port = sim->receivers().front().port;
    if (!ShellConnect::clickReceiver(window, *sim, port)
        || !QTest::qWaitFor([window] { return window->connectedWidget()->isVisible(); }, kWaitMs)) {
        state.SkipWithError("the simulated receiver did not connect");
        return;
    }

    std::mutex lock;
    std::vector<double> latenciesMs;
    window->screenSource()->setHandOffObserver([&](int64_t captureUs, int64_t handOffUs) {
        std::lock_guard<std::mutex> guard(lock);
        latenciesMs.push_back((handOffUs - captureUs) / 1000.0);
    });

    for (auto _ : state) {
        const double cpuBefore = bench::processCpuMs();
        const auto start = Clock::now();
        QTest::mouseClick(window->connectedWidget()->mirrorButton(), Qt::LeftButton);
        runLoopFor(kMirrorSeconds * 1000);
        QTest::mouseClick(window->connectedWidget()->stopButton(), Qt::LeftButton);
        g_figures.appCpuMs = bench::processCpuMs() - cpuBefore;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const videoSource::Stats stats = window->screenSource()->stats();
        g_figures.frames = double(stats.delivered);
        g_figures.fps = stats.delivered / double(kMirrorSeconds);
        g_figures.dropped = double(stats.dropped);
    }
    window->screenSource()->setHandOffObserver(nullptr);
    {
        std::lock_guard<std::mutex> guard(lock);
        g_figures.p50Ms = bench::percentile(latenciesMs, 0.5);
        g_figures.p99Ms = bench::percentile(latenciesMs, 0.99);
    }
    g_figures.shareMs = receiverShareMs(region.width, region.height);
    g_figures.ffmpegCpuMs = ffmpegCpuMs(region, kMirrorSeconds);
    g_ran = true;

    state.counters["latency_p50_ms"] = g_figures.p50Ms;
    state.counters["latency_p99_ms"] = g_figures.p99Ms;
    state.counters["fps"] = g_figures.fps;
    state.counters["dropped"] = g_figures.dropped;
    state.counters["cpu_ms"] = g_figures.appCpuMs;
    state.counters["ffmpeg_cpu_ms"] = g_figures.ffmpegCpuMs;
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window->close();
    runLoopFor(200);
    startup.finish();
    FakeNetworkInfo::uninstall();
}
BENCHMARK(BM_MirrorRoad1080p)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void printTable()
{
    if (!g_ran) {
        return;
    }
    const Figures& f = g_figures;
    // The receiver's share runs inside the hand-off call: the call itself begins that much earlier.
    const double p50CallMs = std::max(0.0, f.p50Ms - f.shareMs);
    const double p99CallMs = std::max(0.0, f.p99Ms - f.shareMs);
    const double shareCpuMs = f.shareMs * f.frames;
    std::printf("\n%-46s %12s\n", "mirror road, 1920 x 1080, 20 s", "value");
    std::printf("%-46s %12.2f\n", "capture to hand-off return p50 (ms)", f.p50Ms);
    std::printf("%-46s %12.2f\n", "capture to hand-off return p99 (ms)", f.p99Ms);
    std::printf("%-46s %12.2f\n", "capture to hand-off call p50 (ms)", p50CallMs);
    std::printf("%-46s %12.2f\n", "capture to hand-off call p99 (ms)", p99CallMs);
    std::printf("%-46s %12.2f\n", "frames per second", f.fps);
    std::printf("%-46s %12.0f\n", "dropped frames", f.dropped);
    std::printf("%-46s %12.1f\n", "process CPU (ms)", f.appCpuMs);
    std::printf("%-46s %12.1f\n", "ffmpeg CPU, same capture (ms)", f.ffmpegCpuMs);
    std::printf("%-46s %12.3f\n", "stand-in receiver per frame (ms)", f.shareMs);
    std::printf("%-46s %12.2f\n", "CPU ratio to ffmpeg", f.ffmpegCpuMs > 0 ? f.appCpuMs / f.ffmpegCpuMs : 0.0);
    std::printf("%-46s %12.2f\n", "CPU ratio to ffmpeg without the receiver",
        f.ffmpegCpuMs > 0 ? (f.appCpuMs - shareCpuMs) / f.ffmpegCpuMs : 0.0);
    std::printf("%-46s %12s\n", "goals", "p99 <= 33 ms, CPU <= 1.2x ffmpeg");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
