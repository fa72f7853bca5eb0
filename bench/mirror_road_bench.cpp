// The whole program mirroring: the real main window on the simulated receiver, Mirror pressed as a user does,
// the main display and the default sink's monitor captured for a while. Printed: capture-to-hub latency,
// frames per second and dropped frames, and the process's CPU beside the ffmpeg tool doing the same capture
// (screen with the cursor and sound in, raw RGBA and 16-bit mono 44100 Hz out), with the ratio. The stand-in
// receiver's work on each buffer (copy, check, hash) runs on the program's sending threads; the hub counts
// that thread CPU apart, and the program's own CPU is the process's less it. CPU per thread name is listed.
#include "BenchProcess.h"
#include "BenchRatios.h"
#include "SimShell.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "media/capture/videoSource.h"
#include "platform/capture/CaptureRegion.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/hub/ZkLocalDevice.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimScript.h"
#include "screens/connected/ConnectedWidget.h"
#include "services/ConfigManager.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/ShellConnect.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMirrorSeconds = 10;
// Mirroring and the ffmpeg tool take turns, so a change in the machine's load touches both; medians reported.
constexpr int kRounds = 3;
constexpr int kWaitMs = 15000;
constexpr int kShareRepeats = 200;

using Clock = std::chrono::steady_clock;

using bench::runLoopFor;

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

double farSideCpuMs()
{
    const auto device = DiZazaDuviriCore::getInstance()->device();
    return device ? device->farSideMediaCpuMs() : 0.0;
}

struct Figures
{
    double p50Ms = 0;
    double p99Ms = 0;
    double fps = 0;
    double dropped = 0;
    double processCpuMs = 0;
    double receiverCpuMs = 0;
    double ffmpegCpuMs = 0;
    double ratio = 0;
    double processRatio = 0;
    std::map<std::string, double> cpuByThread;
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
    bench::prepareSimProgram();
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

    std::vector<double> processMs;
    std::vector<double> receiverMs;
    std::vector<double> ffmpegMs;
    std::vector<double> ratios;
    std::vector<double> processRatios;
    std::vector<double> fps;
    uint64_t delivered = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int round = 0; round < kRounds; ++round) {
            const videoSource::Stats before = window->screenSource()->stats();
            const double cpuBefore = bench::processCpuMs();
            const double receiverBefore = farSideCpuMs();
            const auto threadsBefore = bench::threadCpuMs();
            QTest::mouseClick(window->connectedWidget()->mirrorButton(), Qt::LeftButton);
            runLoopFor(kMirrorSeconds * 1000);
            // Read before Stop: the capture threads end with it.
            const auto byThread = bench::cpuByThreadName(threadsBefore, bench::threadCpuMs());
            processMs.push_back(bench::processCpuMs() - cpuBefore);
            receiverMs.push_back(farSideCpuMs() - receiverBefore);
            QTest::mouseClick(window->connectedWidget()->stopButton(), Qt::LeftButton);
            const videoSource::Stats after = window->screenSource()->stats();
            fps.push_back(double(after.delivered - before.delivered) / kMirrorSeconds);
            delivered = after.delivered;
            g_figures.dropped = double(after.dropped);
            ffmpegMs.push_back(ffmpegCpuMs(region, kMirrorSeconds));
            ratios.push_back(ffmpegMs.back() > 0 ? (processMs.back() - receiverMs.back()) / ffmpegMs.back() : 0.0);
            processRatios.push_back(ffmpegMs.back() > 0 ? processMs.back() / ffmpegMs.back() : 0.0);
            if (round == kRounds / 2) {
                g_figures.cpuByThread = byThread;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    window->screenSource()->setHandOffObserver(nullptr);
    {
        std::lock_guard<std::mutex> guard(lock);
        g_figures.p50Ms = bench::percentile(latenciesMs, 0.5);
        g_figures.p99Ms = bench::percentile(latenciesMs, 0.99);
    }
    g_figures.processCpuMs = bench::median(processMs);
    g_figures.receiverCpuMs = bench::median(receiverMs);
    g_figures.ffmpegCpuMs = bench::median(ffmpegMs);
    g_figures.ratio = bench::median(ratios);
    g_figures.processRatio = bench::median(processRatios);
    g_figures.fps = bench::median(fps);
    g_ran = delivered > 0;

    state.counters["latency_p50_ms"] = g_figures.p50Ms;
    state.counters["latency_p99_ms"] = g_figures.p99Ms;
    state.counters["fps"] = g_figures.fps;
    state.counters["dropped"] = g_figures.dropped;
    state.counters["cpu_ms"] = g_figures.processCpuMs - g_figures.receiverCpuMs;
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
    const double appCpuMs = f.processCpuMs - f.receiverCpuMs;
    std::printf("\n%-46s %12s\n", "mirror road, 1920 x 1080, median of 3 x 10 s", "value");
    std::printf("%-46s %12.2f\n", "capture to hand-off return p50 (ms)", f.p50Ms);
    std::printf("%-46s %12.2f\n", "capture to hand-off return p99 (ms)", f.p99Ms);
    std::printf("%-46s %12.2f\n", "frames per second", f.fps);
    std::printf("%-46s %12.0f\n", "dropped frames", f.dropped);
    std::printf("%-46s %12.1f\n", "process CPU (ms)", f.processCpuMs);
    std::printf("%-46s %12.1f\n", "stand-in receiver's part of it (ms)", f.receiverCpuMs);
    std::printf("%-46s %12.1f\n", "program CPU (ms)", appCpuMs);
    std::printf("%-46s %12.1f\n", "ffmpeg CPU, same capture (ms)", f.ffmpegCpuMs);
    std::printf("%-46s %12.3f\n", "program CPU ratio to ffmpeg", f.ratio);
    std::printf("%-46s %12.3f\n", "process CPU ratio to ffmpeg (with receiver)", f.processRatio);
    std::printf("%-46s %12s\n", "goals", "p99 <= 33 ms, program CPU <= 0.15x ffmpeg");
    std::printf("%-46s %12s\n", "CPU by thread name (receiver included)", "ms");
    for (const auto& [name, ms] : f.cpuByThread) {
        std::printf("  %-44s %12.1f\n", name.c_str(), ms);
    }
    std::printf("load average: %s\n", bench::loadAverage().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // The program's home, owner-only as made, so it serves as the runtime folder that holds the lock too. Set
    // before the application object starts a thread.
    qputenv("XDG_RUNTIME_DIR", bench::simProgramHome().toUtf8());
    QApplication app(argc, argv);
    return bench::runThenPrint(argc, argv, printTable);
}
