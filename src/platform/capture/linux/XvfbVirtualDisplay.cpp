/*
 * Runs a private Xvfb server as the extra display. Each start hands Xvfb a pipe as its descriptor
 * 3 through ProgramBoundSpawner, reads back the display number it chose, then polls until a client
 * can connect. create() tries up to three times, keeping a server that landed on display 0 running
 * until a later one succeeds, and then stops it. remove() and the destructor end the server with
 * SIGTERM, then SIGKILL if it lingers.
 */
#include "platform/capture/linux/XvfbVirtualDisplay.h"

#include "platform/capture/VirtualDisplayDescriptor.h"
#include "platform/capture/linux/ProgramBoundSpawner.h"

#include <QDebug>
#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// The child's descriptor number that Xvfb is told to write its display number to.
constexpr int kDisplayFd = 3;
constexpr int kStartAttempts = 3;
constexpr int kPollStepMs = 20;
constexpr double kMmPerInch = 25.4;

using Clock = std::chrono::steady_clock;

// Reads the display number Xvfb writes to its -displayfd, up to the line end, within the time limit.
int readDisplayNumber(int fd, int timeoutMs)
{
    std::string text;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        pollfd waitFor { fd, POLLIN, 0 };
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A timeout or a poll error goes back round until the deadline passes.
        if (poll(&waitFor, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char chunk[32];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // End of file means Xvfb closed the pipe or exited before writing a full line.
        if (got <= 0) {
            break;
        }
        text.append(chunk, static_cast<size_t>(got));
        if (text.find('\n') != std::string::npos) {
            // atoi stops at the newline, so '5\n' gives 5.
            return std::atoi(text.c_str());
        }
    }
    return -1;
}

bool waitForExit(pid_t pid, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        // ECHILD means the process was already reaped, so it counts as gone.
        if (done == pid || (done < 0 && errno == ECHILD)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
    } while (Clock::now() < deadline);
    return false;
}
} // namespace

XvfbVirtualDisplay::XvfbVirtualDisplay()
    : XvfbVirtualDisplay(VirtualDisplayDescriptor::kWidthPixels, VirtualDisplayDescriptor::kHeightPixels,
        VirtualDisplayDescriptor::kWidthMm)
{
}

XvfbVirtualDisplay::XvfbVirtualDisplay(int widthPixels, int heightPixels, int widthMm)
    : widthPixels_(widthPixels)
    , heightPixels_(heightPixels)
    , widthMm_(widthMm)
{
}

XvfbVirtualDisplay::~XvfbVirtualDisplay()
{
    remove();
}

uint32_t XvfbVirtualDisplay::create()
{
    if (exists()) {
        return displayId();
    }
    // The server takes the lowest free number, which is 0 where no X server runs there; 0 reads as failure to
    // every caller, so such a server only holds display 0 while the next one takes a number above it.
    pid_t holdingZero = -1;
    uint32_t id = 0;
    // X servers starting at the same moment can pick the same free display number; the loser exits.
    for (int attempt = 0; attempt < kStartAttempts && id == 0; ++attempt) {
        id = startServer();
        // For example, the first attempt gets display 0 and is held, the second then gets 1 and
        // returns it, and the held server is stopped below. Any other failure is torn down before
        // the next attempt.
        if (id == 0 && displayNumber_ == 0 && holdingZero < 0) {
            holdingZero = pid_;
            pid_ = -1;
            displayNumber_ = -1;
        } else if (id == 0) {
            remove();
        }
    }
    if (holdingZero > 0) {
        stopServer(holdingZero);
    }
    if (id == 0) {
        qWarning() << "Xvfb did not come up as an extra display";
    }
    return id;
}

uint32_t XvfbVirtualDisplay::startServer()
{
    int fds[2] = { -1, -1 };
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return 0;
    }
    const std::string screen = std::to_string(widthPixels_) + "x" + std::to_string(heightPixels_) + "x24";
    // Dots per inch are the width over the physical width, rounded: 2560*25.4/600 is about 108.4,
    // giving 108.
    const std::string dpi = std::to_string(static_cast<int>(widthPixels_ * kMmPerInch / widthMm_ + 0.5));
    std::vector<std::string> args = { "Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", screen, "-dpi",
        dpi, "-noreset", "-nolisten", "tcp" };
    // Started so that it ends with the program however the program ends, whoever asked for it.
    int error = 0;
    const pid_t pid = ProgramBoundSpawner::spawn({ "Xvfb", std::move(args), { { fds[1], kDisplayFd } } }, &error);
    // The parent's write end is closed so the read sees end of file if Xvfb dies without writing.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        qWarning() << "Xvfb could not be started:" << std::strerror(error);
        return 0;
    }
    pid_ = pid;
    displayNumber_ = readDisplayNumber(fds[0], kStartTimeoutMs);
    close(fds[0]);
    // On failure pid_ and displayNumber_ stay set, so create() can hold or remove the server.
    if (displayNumber_ <= 0 || !waitForServer(kStartTimeoutMs)) {
        return 0;
    }
    return displayId();
}

void XvfbVirtualDisplay::remove()
{
    if (pid_ <= 0) {
        return;
    }
    stopServer(pid_);
    pid_ = -1;
    displayNumber_ = -1;
}

void XvfbVirtualDisplay::stopServer(pid_t pid)
{
    kill(pid, SIGTERM);
    // Each wait lasts up to kStopTimeoutMs, so a stop can take about ten seconds at worst.
    if (!waitForExit(pid, kStopTimeoutMs)) {
        kill(pid, SIGKILL);
        waitForExit(pid, kStopTimeoutMs);
    }
}

bool XvfbVirtualDisplay::exists() const
{
    // A running server that has not reported a number above 0 does not count.
    return pid_ > 0 && displayNumber_ > 0;
}

uint32_t XvfbVirtualDisplay::displayId() const
{
    return exists() ? static_cast<uint32_t>(displayNumber_) : 0;
}

bool XvfbVirtualDisplay::region(CaptureRegion* region) const
{
    if (!exists()) {
        return false;
    }
    // Always the whole screen of display N, from the origin.
    region->display = ":" + std::to_string(displayNumber_);
    region->x = 0;
    region->y = 0;
    region->width = widthPixels_;
    region->height = heightPixels_;
    return true;
}

bool XvfbVirtualDisplay::waitForServer(int timeoutMs) const
{
    const std::string name = ":" + std::to_string(displayNumber_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        // The server counts as ready once a connection succeeds; tries are 20 ms apart until the
        // deadline.
        if (Display* dpy = XOpenDisplay(name.c_str())) {
            XCloseDisplay(dpy);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
    } while (Clock::now() < deadline);
    return false;
}
