/*
 * Tests each way of making a virtual display against real X servers: an Xvfb server of 2560 × 1440
 * that survives the thread that made it and dies on removal, a RandR monitor that widens a
 * growable server beside its 1920 × 1080 main screen and gives the layout back on removal or
 * SIGTERM, and a chain that uses the first way that works. The helpers open a display by name and
 * report its screen size and RandR monitor names as the server itself sees them.
 */
#include "platform/capture/FirstWorkingVirtualDisplay.h"
#include "platform/capture/VirtualDisplayDescriptor.h"
#include "platform/capture/linux/RandrVirtualDisplay.h"
#include "platform/capture/linux/XvfbVirtualDisplay.h"
#include "support/CaptureFakes.h"
#include "support/FakeVirtualDisplay.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: Xlib's macros clash with other headers' names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

TEST(XvfbVirtualDisplay, IsARealDisplayOfTheExtendedSizeUntilRemoved)
{
    XvfbVirtualDisplay display;
    EXPECT_FALSE(display.exists());
    // The id is nonzero on success, and a second create returns the same id without a new server.
    const uint32_t id = display.create();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(display.create(), id);
    CaptureRegion region;
    ASSERT_TRUE(display.region(&region));
    // The id is the X display number, so the region's display is ":" followed by it.
    EXPECT_EQ(region.display, ":" + std::to_string(id));
    EXPECT_EQ(region.width, 2560);
    EXPECT_EQ(region.height, 1440);
    Display* dpy = XOpenDisplay(region.display.c_str());
    ASSERT_NE(dpy, nullptr);
    EXPECT_EQ(DisplayWidth(dpy, 0), 2560);
    EXPECT_EQ(DisplayHeight(dpy, 0), 1440);
    XCloseDisplay(dpy);

    // Taken before removal so kill(server, 0) can show afterwards that the process is gone.
    const pid_t server = display.serverPid();
    display.remove();
    EXPECT_FALSE(display.exists());
    EXPECT_FALSE(display.region(&region));
    EXPECT_NE(kill(server, 0), 0);
    // A second remove, with nothing left, is called to run without a crash.
    display.remove();
}

// The server ends with the program, not with the thread that asked for it: a capture thread that made the display
// and then ended leaves it in place for the next run.
TEST(XvfbVirtualDisplay, OutlivesTheThreadThatMadeIt)
{
    XvfbVirtualDisplay display;
    uint32_t id = 0;
    // The thread that makes the display ends at once.
    std::thread([&] { id = display.create(); }).join();
    ASSERT_NE(id, 0u);
    const pid_t server = display.serverPid();
    // A death signal tied to that thread arrives as it ends: the server would be gone soon after.
    EXPECT_FALSE(capturetest::waitUntil([&] { return waitpid(server, nullptr, WNOHANG) == server; }, 1500));
    Display* dpy = XOpenDisplay((":" + std::to_string(id)).c_str());
    EXPECT_NE(dpy, nullptr);
    if (dpy) {
        XCloseDisplay(dpy);
    }
    display.remove();
    EXPECT_NE(kill(server, 0), 0);
}

struct ScreenSize
{
    int width = 0;
    int height = 0;
};

ScreenSize screenSize(const std::string& name)
{
    Display* dpy = XOpenDisplay(name.c_str());
    ScreenSize size { DisplayWidth(dpy, 0), DisplayHeight(dpy, 0) };
    XCloseDisplay(dpy);
    return size;
}

std::vector<std::string> monitorNames(const std::string& name)
{
    Display* dpy = XOpenDisplay(name.c_str());
    int count = 0;
    // Each monitor name is an atom, turned into text with XGetAtomName and freed with XFree.
    XRRMonitorInfo* monitors = XRRGetMonitors(dpy, DefaultRootWindow(dpy), False, &count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char* text = XGetAtomName(dpy, monitors[i].name);
        names.emplace_back(text);
        XFree(text);
    }
    XRRFreeMonitors(monitors);
    XCloseDisplay(dpy);
    return names;
}

// A private X server whose framebuffer may grow to 4480 × 1440 but starts at 1920 × 1080.
class GrowableServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own server, so growing the screen never touches another test's
        // display.
        ASSERT_NE(server_.create(), 0u);
        CaptureRegion region;
        server_.region(&region);
        name_ = region.display;
        Display* dpy = XOpenDisplay(name_.c_str());
        ASSERT_NE(dpy, nullptr);
        // The output must let go of the whole framebuffer before it can shrink.
        XRRScreenResources* resources = XRRGetScreenResources(dpy, DefaultRootWindow(dpy));
        for (int i = 0; i < resources->ncrtc; ++i) {
            // Sets every CRTC to no mode, so no output still holds the full framebuffer when it is
            // shrunk.
            XRRSetCrtcConfig(dpy, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
        }
        XRRFreeScreenResources(resources);
        // Shrinks to 1920 × 1080, with 508 × 286 as the millimetre size the call also needs.
        XRRSetScreenSize(dpy, DefaultRootWindow(dpy), 1920, 1080, 508, 286);
        XSync(dpy, False);
        XCloseDisplay(dpy);
        ASSERT_EQ(screenSize(name_).width, 1920);
    }

    XvfbVirtualDisplay server_ { 4480, 1440, 1058 };
    std::string name_;
};

TEST_F(GrowableServer, RandrMonitorGrowsTheScreenBesideTheMainOneAndRestoresItOnRemoval)
{
    RandrVirtualDisplay display(name_);
    const uint32_t id = display.create();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(display.create(), id);
    CaptureRegion region;
    ASSERT_TRUE(display.region(&region));
    EXPECT_EQ(region.display, name_);
    // The new monitor sits right of the 1920-wide main screen, so the screen becomes 1920 + 2560 =
    // 4480 wide and 1440 high.
    EXPECT_EQ(region.x, 1920);
    EXPECT_EQ(region.y, 0);
    EXPECT_EQ(region.width, 2560);
    EXPECT_EQ(region.height, 1440);
    EXPECT_EQ(screenSize(name_).width, 4480);
    EXPECT_EQ(screenSize(name_).height, 1440);
    // Exactly one monitor, with the descriptor's name, is present while the display exists.
    EXPECT_EQ(monitorNames(name_), std::vector<std::string> { VirtualDisplayDescriptor::kName });

    display.remove();
    EXPECT_FALSE(display.exists());
    EXPECT_EQ(screenSize(name_).width, 1920);
    EXPECT_EQ(screenSize(name_).height, 1080);
    EXPECT_TRUE(monitorNames(name_).empty());
}

TEST_F(GrowableServer, TerminationRestoresTheLayout)
{
    // The child creates the monitor and waits in pause(); it exits with 3 if create fails, so the
    // parent never waits for a monitor that cannot come.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RandrVirtualDisplay display(name_);
        if (display.create() == 0) {
            _exit(3);
        }
        for (;;) {
            pause();
        }
    }
    // The child is killed and reaped before the assertion, so a failed wait leaves no process
    // behind.
    const bool grown = capturetest::waitUntil([&] { return monitorNames(name_).size() == 1; });
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(grown);
    // The child must die of SIGTERM itself, yet the monitor must be gone and the screen back at
    // 1920 × 1080.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(monitorNames(name_).empty());
    EXPECT_EQ(screenSize(name_).width, 1920);
    EXPECT_EQ(screenSize(name_).height, 1080);
}

TEST(RandrVirtualDisplay, AScreenThatCannotGrowGivesZero)
{
    // The test server's framebuffer is fixed at 1920 × 1080.
    RandrVirtualDisplay display;
    // create returns zero when it fails, and nothing is left existing.
    EXPECT_EQ(display.create(), 0u);
    EXPECT_FALSE(display.exists());
}

TEST(FirstWorkingVirtualDisplay, FallsBackToTheNextWayAndRemovesWhatItMade)
{
    auto failing = std::make_shared<FakeVirtualDisplay>();
    failing->setFailCreate(true);
    auto working = std::make_shared<FakeVirtualDisplay>(CaptureRegion { ":7", 0, 0, 10, 10 });
    // The ways are tried in list order, so the failing one comes first.
    FirstWorkingVirtualDisplay display({ failing, working });
    EXPECT_EQ(display.create(), FakeVirtualDisplay::kDisplayId);
    EXPECT_EQ(display.create(), FakeVirtualDisplay::kDisplayId);
    // The second create reuses the working display instead of creating another.
    EXPECT_EQ(working->createdCount(), 1);
    CaptureRegion region;
    ASSERT_TRUE(display.region(&region));
    EXPECT_EQ(region.display, ":7");
    display.remove();
    // remove reaches the way whose display is in use.
    EXPECT_FALSE(working->exists());
    EXPECT_FALSE(display.exists());
}

} // namespace
