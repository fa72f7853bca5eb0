/*
 * Checks the input each capture source builds, a format name, URL and option pairs, for X11 screen
 * grabs, the PulseAudio default monitor and lavfi test sources, and reads the main monitor's
 * region from the test's X server. Each case compares the whole option list, so order and extra
 * options matter.
 */
#include "platform/capture/LavfiScreenInput.h"
#include "platform/capture/LavfiSoundInput.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/capture/linux/X11GrabScreenInput.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// A region to grab with the URL and video_size the grab must produce.
struct GrabCase
{
    CaptureRegion region;
    std::string url;
    std::string size;
};

void PrintTo(const GrabCase& c, std::ostream* os)
{
    *os << c.url;
}

class X11Grab : public ::testing::TestWithParam<GrabCase>
{
};

TEST_P(X11Grab, CapturesTheRegionWithTheCursorAtTheRequestedRate)
{
    const CaptureInputTarget target = X11GrabScreenInput().inputFor(GetParam().region, 30);
    EXPECT_EQ(target.format, "x11grab");
    EXPECT_EQ(target.url, GetParam().url);
    EXPECT_EQ(
        target.options, (Options { { "framerate", "30" }, { "video_size", GetParam().size }, { "draw_mouse", "1" } }));
}

// The URL is the display, ".0" added only when it names no screen, then "+x,y"; video_size is
// width x height.
INSTANTIATE_TEST_SUITE_P(Regions, X11Grab,
    ::testing::Values(GrabCase { { ":0", 0, 0, 1920, 1080 }, ":0.0+0,0", "1920x1080" },
        GrabCase { { ":5", 1920, 0, 2560, 1440 }, ":5.0+1920,0", "2560x1440" },
        GrabCase { { ":1.1", 10, 20, 30, 40 }, ":1.1+10,20", "30x40" },
        GrabCase { { "host:2", 0, 0, 8, 8 }, "host:2.0+0,0", "8x8" }));

TEST(X11Grab, EmptyRegionOpensNothing)
{
    // A region of zero width gives an invalid target.
    EXPECT_FALSE(X11GrabScreenInput().inputFor(CaptureRegion { ":0", 0, 0, 0, 10 }, 30).isValid());
}

TEST(PulseInput, RecordsTheDefaultMonitorIn20MsFragments)
{
    // 1764 bytes is 882 mono samples of 2 bytes, 20 ms at 44100 Hz.
    const CaptureInputTarget target = PulseSoundInput().loopbackInput(44100, 1);
    EXPECT_EQ(target.format, "pulse");
    EXPECT_EQ(target.url, "@DEFAULT_MONITOR@");
    EXPECT_EQ(
        target.options, (Options { { "sample_rate", "44100" }, { "channels", "1" }, { "fragment_size", "1764" } }));
}

TEST(LavfiInputs, DescribeDeterministicSources)
{
    // The default input uses bgr0 and appends realtime; the region's x and y never enter the URL.
    EXPECT_EQ(LavfiScreenInput("rgb24", false).inputFor(CaptureRegion { "", 0, 0, 64, 48 }, 30).url,
        "testsrc2=size=64x48:rate=30,format=rgb24");
    EXPECT_EQ(LavfiScreenInput().inputFor(CaptureRegion { "", 5, 5, 64, 48 }, 25).url,
        "testsrc2=size=64x48:rate=25,format=bgr0,realtime");
    // The tone's own rate, layout and format are used; the requested 44100 Hz mono is ignored.
    EXPECT_EQ(LavfiSoundInput(LavfiSoundInput::Tone { 440, 48000, "stereo", "flt", true }).loopbackInput(44100, 1).url,
        "sine=frequency=440:sample_rate=48000,aformat=sample_fmts=flt:channel_layouts=stereo,arealtime");
}

TEST(X11Geometry, TheTestServersMainMonitorIsItsWholeScreen)
{
    CaptureRegion region;
    ASSERT_TRUE(X11DisplayGeometry().mainDisplayRegion(&region));
    EXPECT_EQ(region.x, 0);
    EXPECT_EQ(region.y, 0);
    EXPECT_EQ(region.width, 1920);
    EXPECT_EQ(region.height, 1080);
    // A display with no server gives false.
    EXPECT_FALSE(X11DisplayGeometry(":9999").mainDisplayRegion(&region));
}

} // namespace
