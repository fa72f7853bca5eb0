#pragma once

// Starting a whole program as a process of its own on the X display and waiting for its main window to map,
// for the benchmarks that time a start from spawn to MapNotify.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

using WindowClock = std::chrono::steady_clock;

constexpr auto kExitTimeLimit = std::chrono::seconds(10);
// Smaller windows (tool tips, pop-ups) are not the main window.
constexpr int kMainWindowMinWidth = 640;
constexpr int kMainWindowMinHeight = 480;

// A window that went away before we looked at it is no error here.
inline int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

inline long windowPid(Display* display, Window window)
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

inline void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto limit = WindowClock::now() + kExitTimeLimit;
    while (WindowClock::now() < limit) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct WindowStart
{
    enum class Outcome { Mapped, NotStarted, Ended, NoWindow };
    Outcome outcome = Outcome::NotStarted;
    // Still running (0 once it ended by itself or never started); the caller stops it.
    pid_t pid = 0;
    // Why it could not be started.
    std::string spawnError;
    WindowClock::time_point spawned;
    double mapMs = -1;
    int width = 0;
    int height = 0;
};

// Starts `path` in the folder `work` (the working directory and TMPDIR), its settings in `configHome`, its log in
// work/log and its output in `output`, and waits up to `mapLimit` for its main window to map.
inline WindowStart startAndWaitForMainWindow(Display* display, const std::string& path, const std::string& work,
    const std::string& configHome, const std::string& output, std::chrono::seconds mapLimit)
{
    WindowStart start;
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
    std::string program = path;
    char* argv[] = { program.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    pid_t pid = 0;
    start.spawned = WindowClock::now();
    const int spawnError = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        XSelectInput(display, root, NoEventMask);
        XSync(display, True);
        start.spawnError = std::strerror(spawnError);
        return start;
    }

    start.outcome = WindowStart::Outcome::NoWindow;
    const WindowClock::time_point limit = start.spawned + mapLimit;
    while (start.outcome == WindowStart::Outcome::NoWindow && WindowClock::now() < limit) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            start.outcome = WindowStart::Outcome::Ended;
            pid = 0;
            break;
        }
        while (start.outcome == WindowStart::Outcome::NoWindow && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify) {
                continue;
            }
            const WindowClock::time_point seen = WindowClock::now();
            const Window window = event.xmap.window;
            XWindowAttributes attributes;
            if (windowPid(display, window) != pid || !XGetWindowAttributes(display, window, &attributes)
                || attributes.width < kMainWindowMinWidth || attributes.height < kMainWindowMinHeight) {
                continue;
            }
            start.outcome = WindowStart::Outcome::Mapped;
            start.mapMs = std::chrono::duration<double, std::milli>(seen - start.spawned).count();
            start.width = attributes.width;
            start.height = attributes.height;
        }
        if (start.outcome == WindowStart::Outcome::NoWindow) {
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, 10);
        }
    }
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    start.pid = pid;
    return start;
}

} // namespace bench
