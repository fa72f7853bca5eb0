// Start-up with a long store of remembered receivers beside the same program with an empty store: time from
// spawn to the main window's MapNotify on the X display in DISPLAY, the two started alternately, each in a
// folder of its own. Prints every run, the medians and their ratio.
//   saved_devices_bench [--runs=N] [--saved=N] [--app=PATH]   (Google Benchmark's --benchmark_* flags are ignored)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 3;
constexpr int kDefaultSaved = 10000;
// Long enough for the slow start this program was written to watch.
constexpr auto kMapTimeLimit = std::chrono::seconds(180);
constexpr auto kExitTimeLimit = std::chrono::seconds(10);
constexpr int kMainWindowMinWidth = 640;
constexpr int kMainWindowMinHeight = 480;
// Where the program keeps its saved receivers below XDG_CONFIG_HOME (its application name, then its own folder).
constexpr const char* kStoreFolder = "/ostreva/Ostreva/config";
constexpr const char* kStoreFile = "/DevicesInfo.ini";

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

long windowPid(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(
            display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr && format == 32 && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto limit = Clock::now() + kExitTimeLimit;
    while (Clock::now() < limit) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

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

    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    std::vector<std::string> variables { "QT_QPA_PLATFORM=xcb", "TMPDIR=" + work, "XDG_CONFIG_HOME=" + configHome,
        "OSTREVA_LOG_DIR=" + work + "/log" };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "TMPDIR" && name != "XDG_CONFIG_HOME" && name != "OSTREVA_LOG_DIR") {
            variables.push_back(entry);
        }
    }
    // The simulated receivers stand on loopback unless the caller chose otherwise.
    if (std::getenv("OSTREVA_SIM_ADDRESS") == nullptr) {
        variables.push_back("OSTREVA_SIM_ADDRESS=127.0.0.1");
    }
    std::vector<char*> envp;
    for (std::string& v : variables) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    std::string program = app;
    char* argv[] = { program.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    pid_t pid = 0;
    const Clock::time_point spawned = Clock::now();
    const int spawnError = posix_spawn(&pid, app.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        error = "cannot start " + app + ": " + std::strerror(spawnError);
        return -1;
    }

    double mapMs = -1;
    const Clock::time_point limit = spawned + kMapTimeLimit;
    while (mapMs < 0 && Clock::now() < limit) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            error = app + " ended before showing a window (see " + output + ")";
            pid = 0;
            break;
        }
        while (mapMs < 0 && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify) {
                continue;
            }
            const Clock::time_point seen = Clock::now();
            XWindowAttributes attributes;
            if (windowPid(display, event.xmap.window) == pid
                && XGetWindowAttributes(display, event.xmap.window, &attributes)
                && attributes.width >= kMainWindowMinWidth && attributes.height >= kMainWindowMinHeight) {
                mapMs = std::chrono::duration<double, std::milli>(seen - spawned).count();
            }
        }
        if (mapMs < 0) {
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, 10);
        }
    }
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    if (mapMs < 0 && pid != 0) {
        error = app + " showed no main window within " + std::to_string(kMapTimeLimit.count()) + " s";
    }
    if (pid != 0) {
        stop(pid);
    }
    if (mapMs >= 0) {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
    return mapMs;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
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
    XSetErrorHandler(ignoreXErrors);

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

    const double emptyMs = median(empty);
    const double fullMs = median(full);
    std::printf("\n%-24s %18s\n", "median", "spawn to map (ms)");
    std::printf("%-24s %18.1f\n", savedLabel.c_str(), fullMs);
    std::printf("%-24s %18.1f\n", "empty store", emptyMs);
    std::printf("%-24s %18.2f\n", "ratio", emptyMs > 0 ? fullMs / emptyMs : 0.0);
    return 0;
}
