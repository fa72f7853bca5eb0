// Connections one after another, on the whole program and the simulated receivers: connect by a click on the
// receiver's row, mirror, mirror control, view, an image share offered by the receiver, disconnect. Printed:
// resident and anonymous memory, threads and open files at start, while connected, and after each disconnect,
// with the ratio of the memory after the last disconnect to the start and the threads left over, by name.
#include "BenchProcess.h"
#include "BenchRatios.h"
#include "SimShell.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "media/render/YUVOpenGLWidget.h"
#include "platform/hub/sim/SimHub.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/CustomTitleBar.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/ShellConnect.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kCycles = 10;
constexpr int kWaitMs = 15000;
// Long enough for a few frames each way; the figures are about what stays, not about speed.
constexpr int kMirrorFrames = 10;
// Past the 30 s after which Qt's thread pool lets an idle thread go.
constexpr int kIdleAfterMs = 32000;

struct Sample
{
    std::string when;
    double rssMiB = 0;
    double anonMiB = 0;
    int threads = 0;
    int files = 0;
};

std::vector<Sample> g_samples;
std::map<std::string, int> g_startThreads;
std::map<std::string, int> g_endThreads;
std::string g_failure;
Sample g_idle;

using bench::runLoopFor;

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

Sample sample(const std::string& when)
{
    return Sample { when, bench::rssMiB(), bench::anonymousMiB(), bench::threadCount(), bench::openFiles() };
}

std::map<std::string, int> threadNames()
{
    std::map<std::string, int> names;
    for (const auto& [tid, thread] : bench::threadCpuMs()) {
        ++names[thread.name];
    }
    return names;
}

bool imagesShown(MainWindow* window)
{
    auto* images = window->findChild<imageBrowsingWindow*>("imageBrowsingWindow");
    return images && images->isVisible();
}

// One whole connection as a user has it; false with the step that did not complete in g_failure.
bool oneConnection(MainWindow* window, SimHub& sim, int port, int cycle, bool sampleWhileConnected)
{
    // The first connection is followed step by step: what each step makes shows there.
    const auto mark = [cycle](const char* step) {
        if (cycle == 0) {
            g_samples.push_back(sample(std::string("cycle 1: ") + step));
        }
    };
    const auto fail = [](const char* step) {
        g_failure = step;
        return false;
    };
    if (!ShellConnect::clickReceiver(window, sim, port)
        || !waitFor([window] { return window->connectedWidget()->isVisible(); })) {
        return fail("connect");
    }
    ConnectedWidget* page = window->connectedWidget();
    mark("connected");

    const uint64_t screenBefore = sim.media().stats("screen").buffers;
    QTest::mouseClick(page->mirrorButton(), Qt::LeftButton);
    if (!waitFor([&] { return sim.media().stats("screen").buffers >= screenBefore + kMirrorFrames; })) {
        return fail("mirror");
    }
    QTest::mouseClick(page->stopButton(), Qt::LeftButton);
    if (!waitFor([page] { return page->mirrorState() == ConnectedWidget::Idle; })) {
        return fail("mirror stop");
    }

    mark("mirrored");
    QTest::mouseClick(page->controlButton(), Qt::LeftButton);
    if (!waitFor([window] {
            MirrorControlWindow* control = window->mirrorControlWindow();
            return control && control->isVisible() && control->view()->mediaSink() && control->view()->isPlaying();
        })) {
        return fail("mirror control");
    }

    mark("control open");
    sim.initiate(port, "imageplayer.onGetImageList");
    if (!waitFor([window] { return imagesShown(window); })) {
        return fail("image share");
    }
    sim.initiate(port, "imageplayer.onPreviewImage", R"({"id":"2"})");
    runLoopFor(300);
    if (sampleWhileConnected) {
        g_samples.push_back(sample("cycle " + std::to_string(cycle + 1) + ": control and images open"));
    }
    sim.initiate(port, "imageplayer.onShutDown");
    if (!waitFor([window] { return !imagesShown(window); })) {
        return fail("image share end");
    }

    mark("images closed");
    MirrorControlWindow* control = window->mirrorControlWindow();
    QTest::mouseClick(control->titleBar()->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    if (!waitFor([control] { return !control->isVisible(); })) {
        return fail("mirror control close");
    }

    mark("control closed");
    auto* pages = window->findChild<QStackedWidget*>("pages");
    QWidget* viewPage = window->findChild<QWidget*>("viewPage");
    auto* view = viewPage ? viewPage->findChild<YUVOpenGLWidget*>() : nullptr;
    QTest::mouseClick(window->findChild<QPushButton*>("viewButton"), Qt::LeftButton);
    if (!view || !waitFor([&] { return pages->currentWidget() == viewPage && view->isPlaying(); })) {
        return fail("view");
    }
    runLoopFor(300);
    QTest::mouseClick(window->findChild<QPushButton*>("connectButton"), Qt::LeftButton);
    if (!waitFor([page] { return page->isVisible(); })) {
        return fail("back from view");
    }

    mark("view back");
    QTest::mouseClick(page->exitButton(), Qt::LeftButton);
    if (!waitFor([&] { return !sim.receiver(port).connected && !page->isVisible(); })) {
        return fail("disconnect");
    }
    // The program gives memory back shortly after a connection ends; read once that is done.
    runLoopFor(1500);
    return true;
}

void BM_ConnectionCycles(benchmark::State& state)
{
    bench::prepareSimProgram();
    SimReceiverProfile receiver;
    receiver.port = 9000;
    SimHub::current()->setReceivers({ receiver });

    AppStartup startup;
    if (!startup.start() || !startup.window()) {
        state.SkipWithError("the program did not start");
        return;
    }
    MainWindow* window = startup.window();
    auto sim = SimHub::current();
    // Start-up's own late work (discovery, the update check) settles first.
    runLoopFor(2000);
    g_samples.push_back(sample("start"));
    g_startThreads = threadNames();

    for (auto _ : state) {
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const bool sampleNow = cycle == 0 || cycle == kCycles - 1;
            if (!oneConnection(window, *sim, receiver.port, cycle, sampleNow)) {
                state.SkipWithError(("cycle " + std::to_string(cycle) + ": " + g_failure).c_str());
                break;
            }
            if (sampleNow || cycle == kCycles / 2) {
                g_samples.push_back(sample("cycle " + std::to_string(cycle + 1) + ": after disconnect"));
            }
        }
    }
    if (g_samples.size() > 1) {
        const Sample& first = g_samples.front();
        const Sample& last = g_samples.back();
        state.counters["rss_start_mib"] = first.rssMiB;
        state.counters["rss_end_mib"] = last.rssMiB;
        state.counters["x_start_rss"] = last.rssMiB / first.rssMiB;
        state.counters["threads_left"] = last.threads - first.threads;
    }
    g_endThreads = threadNames();
    runLoopFor(kIdleAfterMs);
    g_idle = sample("then 32 s idle");
    window->close();
    runLoopFor(200);
    startup.finish();
    FakeNetworkInfo::uninstall();
}
BENCHMARK(BM_ConnectionCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

void printTable()
{
    if (g_samples.size() < 2) {
        return;
    }
    std::printf(
        "\nconnection cycles: connect, mirror, mirror control, images, view, disconnect (%d cycles)\n", kCycles);
    std::printf("%-44s %10s %10s %8s %8s\n", "when", "RSS MiB", "anon MiB", "threads", "files");
    for (const Sample& s : g_samples) {
        std::printf("%-44s %10.1f %10.1f %8d %8d\n", s.when.c_str(), s.rssMiB, s.anonMiB, s.threads, s.files);
    }
    const Sample& first = g_samples.front();
    const auto toStart = [&first](const char* what, const Sample& s) {
        std::printf("%-44s %10.2f %10.2f %8d %8d\n", what, s.rssMiB / first.rssMiB, s.anonMiB / first.anonMiB,
            s.threads - first.threads, s.files - first.files);
    };
    toStart("after last disconnect / start (x; +threads, files)", g_samples.back());
    std::printf("%-44s %10.1f %10.1f %8d %8d\n", g_idle.when.c_str(), g_idle.rssMiB, g_idle.anonMiB, g_idle.threads,
        g_idle.files);
    toStart("then idle / start (x; +threads, files)", g_idle);
    std::printf("%-44s %s\n", "goals", "RSS <= 1.3x start, threads back to the start count");
    std::printf("threads after the last disconnect beyond the start, by name:\n");
    bool any = false;
    for (const auto& [name, count] : g_endThreads) {
        const auto was = g_startThreads.find(name);
        const int extra = count - (was != g_startThreads.end() ? was->second : 0);
        if (extra != 0) {
            std::printf("  %-42s %+d\n", name.c_str(), extra);
            any = true;
        }
    }
    if (!any) {
        std::printf("  none\n");
    }
    std::printf("load average: %s\n", bench::loadAverage().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Made before the application object starts a thread: its variables are Qt's own.
    bench::simProgramHome();
    QApplication app(argc, argv);
    return bench::runThenPrint(argc, argv, printTable);
}
