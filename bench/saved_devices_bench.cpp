// Start-up with a long store of remembered receivers beside the same program with an empty store: time from
// spawn to the main window's MapNotify on the X display in DISPLAY, the two started alternately, each in a
// folder of its own. Prints every run, the medians and their ratio.
//   saved_devices_bench [--runs=N] [--saved=N] [--app=PATH]   (Google Benchmark's --benchmark_* flags are ignored)
#include "BenchProcess.h"
#include "BenchWindow.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefaultRuns = 3;
constexpr int kDefaultSaved = 10000;
// Long enough for the slow start this program was written to watch.
constexpr auto kMapTimeLimit = std::chrono::seconds(180);
// Where the program keeps its saved receivers below XDG_CONFIG_HOME (its application name, then its own folder).
constexpr const char* kStoreFolder = "/ostreva/Ostreva/config";
constexpr const char* kStoreFile = "/DevicesInfo.ini";

// The store as the program writes it: one group per receiver, on loopback addresses, every fifth with a remark.
bool writeStore(const std::string& configHome, int saved)
{
    const std::string folder = configHome + kStoreFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return false;
    }
    std::ofstream out(folder + kStoreFile);
    for (int i = 0; i < saved; ++i) {
        out << "[Device" << i << "]\nName=Receiver " << i << "\nIp=127.0." << (i / 250) % 256 << '.' << i % 250 + 1
            << "\nPort=" << 9000 + i % 100 << "\nProtol=_zkclient._tcp\nRemark=" << (i % 5 == 0 ? "Room" : "")
            << "\nSn=SN-" << i << "\n\n";
    }
    return bool(out);
}

// One start in a folder of its own; the milliseconds from spawn to the main window's map, or a negative value.
double measure(Display* display, const std::string& app, int saved, std::string& error)
{
    char folder[] = "/tmp/ostreva-saved-devices-bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error = "cannot make a temporary folder";
        return -1;
    }
    const std::string work = folder;
    const std::string output = work + "/output.txt";
    const std::string configHome = work + "/config";
    std::filesystem::create_directories(configHome);
    std::filesystem::create_directories(work + "/log");
    if (saved > 0 && !writeStore(configHome, saved)) {
        error = "cannot write the store in " + configHome;
        return -1;
    }

    bench::WindowStart start = bench::startAndWaitForMainWindow(display, app, work, configHome, output, kMapTimeLimit);
    switch (start.outcome) {
    case bench::WindowStart::Outcome::NotStarted:
        error = "cannot start " + app + ": " + start.spawnError;
        return -1;
    case bench::WindowStart::Outcome::Ended:
        error = app + " ended before showing a window (see " + output + ")";
        break;
    case bench::WindowStart::Outcome::NoWindow:
        error = app + " showed no main window within " + std::to_string(kMapTimeLimit.count()) + " s";
        break;
    case bench::WindowStart::Outcome::Mapped:
        break;
    }
    if (start.pid != 0) {
        bench::stop(start.pid);
    }
    if (start.mapMs >= 0) {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
    return start.mapMs;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = kDefaultRuns;
    int saved = kDefaultSaved;
    std::string app = OSTREVA_BENCH_APP;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0) {
            runs = std::max(1, std::atoi(argument.c_str() + 7));
        } else if (argument.rfind("--saved=", 0) == 0) {
            saved = std::max(1, std::atoi(argument.c_str() + 8));
        } else if (argument.rfind("--app=", 0) == 0) {
            app = argument.substr(6);
        } else if (argument.rfind("--benchmark_", 0) != 0) {
            std::fprintf(stderr, "usage: %s [--runs=N] [--saved=N] [--app=PATH]\n", argv[0]);
            return 2;
        }
    }
    if (!app.empty()) {
        std::error_code ignored;
        app = std::filesystem::absolute(app, ignored).string();
    }
    if (app.empty() || access(app.c_str(), X_OK) != 0) {
        std::printf("saved_devices_bench: skipped: the application is not built (%s)\n",
            app.empty() ? "no ostreva target" : app.c_str());
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("saved_devices_bench: skipped: no X display in DISPLAY\n");
        return 0;
    }
    XSetErrorHandler(bench::ignoreXErrors);

    const std::string savedLabel = std::to_string(saved) + " saved receivers";
    std::printf("saved_devices_bench: %d runs each, alternating, on %s\n", runs, DisplayString(display));
    std::printf("%-4s %-24s %14s\n", "run", "store", "map (ms)");
    std::vector<double> empty;
    std::vector<double> full;
    for (int run = 0; run < runs; ++run) {
        // Who goes first changes every run, so neither always finds the caches warm.
        const bool emptyFirst = run % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isEmpty = (turn == 0) == emptyFirst;
            std::string error;
            const double mapMs = measure(display, app, isEmpty ? 0 : saved, error);
            if (mapMs < 0) {
                std::fprintf(stderr, "saved_devices_bench: %s\n", error.c_str());
                XCloseDisplay(display);
                return 1;
            }
            std::printf("%-4d %-24s %14.1f\n", run + 1, isEmpty ? "empty store" : savedLabel.c_str(), mapMs);
            std::fflush(stdout);
            (isEmpty ? empty : full).push_back(mapMs);
        }
    }
    XCloseDisplay(display);

    const double emptyMs = bench::median(empty);
    const double fullMs = bench::median(full);
    std::printf("\n%-24s %18s\n", "median", "spawn to map (ms)");
    std::printf("%-24s %18.1f\n", savedLabel.c_str(), fullMs);
    std::printf("%-24s %18.1f\n", "empty store", emptyMs);
    std::printf("%-24s %18.2f\n", "ratio", emptyMs > 0 ? fullMs / emptyMs : 0.0);
    return 0;
}
