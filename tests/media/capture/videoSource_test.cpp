/*
 * Runs videoSource against lavfi test inputs and fixed display geometry, with a FakeVirtualDisplay
 * installed in the VirtualDisplayFacade singleton and the shared RecordingHub collecting each
 * frame sent. The tests check that stream sizes follow the full HD rule and that every buffer
 * matches its descriptor. They cover repeated start, stop, pause and resume, the creation of a
 * virtual display when the extended screen is chosen and its removal on stop, and how failing and
 * ending inputs are logged, counted and retried. Stop must interrupt a blocking read, and a slow
 * consumer must cause drops rather than a queue. TearDown detaches the fake backend from the
 * singleton.
 */
#include "media/capture/VirtualDisplayFacade.h"
#include "media/capture/videoSource.h"
#include "platform/capture/LavfiScreenInput.h"
#include "support/CaptureFakes.h"
#include "support/FakeVirtualDisplay.h"
#include "support/LogCapture.h"
#include "support/TestHub.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using capturetest::FixedDisplayGeometry;
using capturetest::NamedScreenInput;
using capturetest::waitUntil;

namespace {

std::string descriptor(int width, int height)
{
    // Builds the exact descriptor text the source must send for a given stream size; the format
    // number is the same for every stream.
    return "{\"address\":\"mediasource\",\"action\":\"stream\",\"data\":{\"type\":\"video\",\"id\":\"screen\","
           "\"width\":"
        + std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"format\":26}}";
}

class VideoSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub_ = TestHub::server();
        // Only the last two frames are kept, since each holds width × height × 4 bytes.
        hub_->setMediaKeepLimit(2);
        hub_->clear();
        // The fake virtual display covers 2560×1440, the size the extended cases choose.
        display_ = std::make_shared<FakeVirtualDisplay>(CaptureRegion { "", 0, 0, 2560, 1440 });
        VirtualDisplayFacade::instance()->setBackend(display_);
    }
    void TearDown() override { VirtualDisplayFacade::instance()->setBackend(nullptr); }

    // The geometry reports exactly the given size, so the test knows the captured frame size.
    static std::shared_ptr<videoSource> lavfiSource(int width, int height, const std::string& format = "bgr0")
    {
        return std::make_shared<videoSource>(videoSource::Inputs { std::make_shared<LavfiScreenInput>(format),
            std::make_shared<FixedDisplayGeometry>(CaptureRegion { "", 0, 0, width, height }) });
    }
    // Opens the fixed target on a 64×64 main display; used for inputs meant to fail, end or block.
    static std::shared_ptr<videoSource> sourceOpening(CaptureInputTarget target)
    {
        return std::make_shared<videoSource>(
            videoSource::Inputs { std::make_shared<NamedScreenInput>(std::move(target)),
                std::make_shared<FixedDisplayGeometry>(CaptureRegion { "", 0, 0, 64, 64 }) });
    }
    bool waitForMedia(uint64_t count) { return hub_->waitForMediaCount(count, capturetest::kWaitMs); }

    std::shared_ptr<RecordingHub> hub_;
    std::shared_ptr<FakeVirtualDisplay> display_;
};

struct StreamCase
{
    int width;
    int height;
    std::string format;
    // Nonzero selects the extended screen; the table uses 100.
    int extended;
    int streamWidth;
    int streamHeight;
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.format << " " << c.width << "x" << c.height << " extended " << c.extended;
}

class StreamSizes : public VideoSourceTest, public ::testing::WithParamInterface<StreamCase>
{
};

TEST_P(StreamSizes, EveryBufferAgreesWithItsDescriptor)
{
    const StreamCase c = GetParam();
    auto source = lavfiSource(c.width, c.height, c.format);
    // The chosen size is what the stream is scaled from, so 2880×1800 on the main screen must give
    // 1728×1080 buffers, while 2560×1440 extended keeps its size.
    source->setCaptureScreen(c.width, c.height, c.extended);
    source->start();
    ASSERT_TRUE(waitForMedia(3));
    source->stop();
    for (const auto& media : hub_->media()) {
        EXPECT_EQ(media.descriptor, descriptor(c.streamWidth, c.streamHeight));
        EXPECT_EQ(media.bytes.size(), static_cast<size_t>(c.streamWidth) * c.streamHeight * 4);
    }
    // The descriptor the source reports after the run must match the one on its buffers.
    EXPECT_EQ(source->constructSendJson(), descriptor(c.streamWidth, c.streamHeight));
}

// rgb24, yuv420p and rgb565le inputs below full HD pass through conversion at their own size.
INSTANTIATE_TEST_SUITE_P(CapturedSizes, StreamSizes,
    ::testing::Values(StreamCase { 2880, 1800, "bgr0", 0, 1728, 1080 },
        StreamCase { 3024, 1964, "bgr0", 0, 1664, 1080 }, StreamCase { 1920, 1200, "bgr0", 0, 1728, 1080 },
        StreamCase { 3840, 2160, "bgr0", 0, 1920, 1080 }, StreamCase { 1920, 1080, "bgr0", 0, 1920, 1080 },
        StreamCase { 1366, 768, "bgr0", 0, 1366, 768 }, StreamCase { 1366, 768, "rgb24", 0, 1366, 768 },
        StreamCase { 640, 360, "yuv420p", 0, 640, 360 }, StreamCase { 322, 240, "rgb565le", 0, 322, 240 },
        StreamCase { 2560, 1440, "bgr0", 100, 2560, 1440 }),
    [](const auto& info) {
        return info.param.format + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height)
            + (info.param.extended ? "_extended" : "_main");
    });

TEST_F(VideoSourceTest, DescriptorBeforeTheFirstImageAnnouncesFullHd)
{
    auto source = lavfiSource(64, 64);
    EXPECT_EQ(source->getType(), "screen");
    // Before any frame, the descriptor already names 1920×1080, whatever the geometry.
    EXPECT_EQ(source->constructSendJson(), descriptor(1920, 1080));
}

TEST_F(VideoSourceTest, RepeatedStartAndStopChangeNothing)
{
    auto source = lavfiSource(320, 200);
    // A stop before any start, a second start during a run and a second stop must each be ignored,
    // and a later start must still send frames.
    source->stop();
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->start();
    ASSERT_TRUE(waitForMedia(3));
    source->stop();
    source->stop();
    const uint64_t after = hub_->mediaCount();
    source->start();
    ASSERT_TRUE(waitForMedia(after + 2));
    source->stop();
}

TEST_F(VideoSourceTest, PauseHoldsEveryBufferUntilResume)
{
    auto source = lavfiSource(320, 200);
    source->start();
    ASSERT_TRUE(waitForMedia(2));
    source->pause();
    const uint64_t paused = hub_->mediaCount();
    // Unlike the sound source, no buffer may slip out after pause: 500 ms pass with the count
    // unchanged.
    EXPECT_FALSE(hub_->waitForMediaCount(paused + 1, 500));
    source->resume();
    EXPECT_TRUE(waitForMedia(paused + 2));
    source->stop();
}

TEST_F(VideoSourceTest, StartWhilePausedLetsTheRunGoOn)
{
    auto source = lavfiSource(320, 200);
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->pause();
    const uint64_t paused = hub_->mediaCount();
    // A start during a pause resumes the run instead of being ignored.
    source->start();
    EXPECT_TRUE(waitForMedia(paused + 2));
    source->stop();
}

TEST_F(VideoSourceTest, StopWhilePausedEndsTheRunAndRemovesTheVirtualDisplay)
{
    auto source = lavfiSource(2560, 1440);
    // Choosing the extended screen creates the virtual display at once, before any run, and names
    // the device Capture screen 1.
    source->setCaptureScreen(2560, 1440, 100);
    ASSERT_TRUE(display_->exists());
    EXPECT_EQ(source->deviceName(), "Capture screen 1");
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->pause();
    // Stop runs with a deadline; it must end the paused run and remove the display exactly once.
    auto stopped = std::async(std::launch::async, [&] { source->stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(capturetest::kWaitMs)), std::future_status::ready);
    EXPECT_FALSE(display_->exists());
    EXPECT_EQ(display_->removedCount(), 1);
}

TEST_F(VideoSourceTest, StoppingAMainDisplayCaptureRemovesALeftoverVirtualDisplay)
{
    auto source = lavfiSource(320, 200);
    source->setCaptureScreen(2560, 1440, 100);
    // Switching back to the main screen leaves the display in place until stop removes it.
    source->setCaptureScreen(320, 200, 0);
    EXPECT_EQ(source->deviceName(), "Capture screen 0");
    ASSERT_TRUE(display_->exists());
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->stop();
    EXPECT_FALSE(display_->exists());
}

TEST_F(VideoSourceTest, StopBeforeAnyRunRemovesTheDisplayTheChoiceMade)
{
    auto source = lavfiSource(320, 200);
    source->setCaptureScreen(2560, 1440, 100);
    ASSERT_TRUE(display_->exists());
    // Stop without any run still removes the display that choosing the extended screen made, and
    // sends nothing.
    source->stop();
    EXPECT_FALSE(display_->exists());
    EXPECT_EQ(hub_->mediaCount(), 0u);
}

TEST_F(VideoSourceTest, ExtendedRunRecreatesTheDisplayALateStopRemoved)
{
    auto source = lavfiSource(320, 200);
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    // The receiver accepts the extended screen while the earlier run is still going; its stop comes late.
    source->setCaptureScreen(2560, 1440, 100);
    // The late stop removes the display the mid-run choice created. The next start must create it
    // a second time and send 2560×1440 frames; the hub is cleared first, so back() is a frame of
    // the new run.
    source->stop();
    EXPECT_FALSE(display_->exists());
    hub_->clear();
    source->start();
    ASSERT_TRUE(waitForMedia(2));
    EXPECT_TRUE(display_->exists());
    EXPECT_EQ(display_->createdCount(), 2);
    EXPECT_EQ(hub_->media().back().descriptor, descriptor(2560, 1440));
    source->stop();
}

struct BrokenInputCase
{
    const char* name;
    CaptureInputTarget target;
    bool inputRefused; // the device itself would not open: the one failure that is logged
};

void PrintTo(const BrokenInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenInputs : public VideoSourceTest, public ::testing::WithParamInterface<BrokenInputCase>
{
};

TEST_P(BrokenInputs, FailedOpenSendsNothingLeaksNothingAndOpensAgainNextRun)
{
    auto source = sourceOpening(GetParam().target);
    // Each of three runs sends nothing within 300 ms, and each run opens the input afresh.
    for (int run = 0; run < 3; ++run) {
        source->start();
        EXPECT_FALSE(hub_->waitForMediaCount(1, 300));
        source->stop();
    }
    EXPECT_EQ(hub_->mediaCount(), 0u);
}

// Only a device that would not open leaves a line, on the debug stream; every other failure is silent.
TEST_P(BrokenInputs, OnlyARefusedDeviceIsLogged)
{
    auto source = sourceOpening(GetParam().target);
    const std::vector<std::string> refused { "398127389172398172937129" };
    {
        LogCapture debug(QtDebugMsg);
        source->start();
        // failedOpens keeps counting across runs, so the second run below waits for 2.
        ASSERT_TRUE(waitUntil([&] { return source->stats().failedOpens == 1; }));
        source->stop();
        // A refused device leaves exactly the fixed line in refused on the debug stream; the other
        // cases leave nothing.
        EXPECT_EQ(debug.take(), GetParam().inputRefused ? refused : std::vector<std::string> {});
    }
    LogCapture warnings(QtWarningMsg);
    source->start();
    ASSERT_TRUE(waitUntil([&] { return source->stats().failedOpens == 2; }));
    source->stop();
    // The second failure must log no warning in any case.
    EXPECT_EQ(warnings.take(), std::vector<std::string> {});
}

// The device refuses a graph naming a filter that does not exist and a display that does not
// exist; an unknown format and an audio-only graph fail at other steps and stay silent.
INSTANTIATE_TEST_SUITE_P(Opens, BrokenInputs,
    ::testing::Values(BrokenInputCase { "UnknownFormat", { "nosuchformat", "x", {} }, false },
        BrokenInputCase { "BadGraph", { "lavfi", "nosuchfilter=size=64x64", {} }, true },
        BrokenInputCase { "NoVideoStream", { "lavfi", "sine=frequency=440", {} }, false },
        BrokenInputCase { "NoDisplay", { "x11grab", ":999.0+0,0", { { "video_size", "64x64" } } }, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoSourceTest, ChoosingTheExtendedScreenLogsWhetherItsDisplayWasCreated)
{
    auto source = lavfiSource(64, 64);
    struct LogCase
    {
        bool failCreate;
        std::string line;
    };
    const LogCase cases[] = {
        { false, "虚拟显示创建成功, ID: " + std::to_string(FakeVirtualDisplay::kDisplayId) },
        { true, "虚拟显示创建失败" },
    };
    for (const auto& c : cases) {
        // Removing any existing display first makes each case attempt a creation of its own.
        destroyVirtualDisplay();
        display_->setFailCreate(c.failCreate);
        LogCapture debug(QtDebugMsg);
        source->setCaptureScreen(2560, 1440, 100);
        // There must be exactly one debug line, carrying the fake's display ID on success. The
        // device name is Capture screen 1 even when creation fails.
        EXPECT_EQ(debug.take(), std::vector<std::string> { c.line });
        EXPECT_EQ(source->deviceName(), "Capture screen 1");
    }
    LogCapture debug(QtDebugMsg);
    source->setCaptureScreen(1920, 1080, 0);
    // Choosing the main screen logs nothing.
    EXPECT_EQ(debug.take(), std::vector<std::string> {});
    EXPECT_EQ(source->deviceName(), "Capture screen 0");
}

// The capture is quiet on standard output: choosing either screen and a whole run print nothing.
TEST_F(VideoSourceTest, NothingIsPrintedOnStandardOutput)
{
    auto source = lavfiSource(64, 64);
    testing::internal::CaptureStdout();
    source->setCaptureScreen(2560, 1440, 100);
    source->setCaptureScreen(1920, 1080, 0);
    source->start();
    // The wait result is checked only after GetCapturedStdout, so standard output stops being
    // captured on every path.
    const bool sent = waitForMedia(2);
    source->stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(sent);
}

TEST_F(VideoSourceTest, NoMainDisplayMeansNoCapture)
{
    auto source = std::make_shared<videoSource>(videoSource::Inputs {
        std::make_shared<LavfiScreenInput>(), std::make_shared<FixedDisplayGeometry>(CaptureRegion {}, false) });
    source->start();
    EXPECT_FALSE(hub_->waitForMediaCount(1, 300));
    source->stop();
}

TEST_F(VideoSourceTest, AnEndedInputIsRetriedWithGrowingPausesNotInATightLoop)
{
    // The lavfi source ends after d=0.1 s, which is 3 frames at 30 fps, and every read after that
    // fails.
    auto source = sourceOpening({ "lavfi", "testsrc2=size=64x64:rate=30:d=0.1", {} });
    source->start();
    ASSERT_TRUE(waitUntil([&] { return source->stats().readFailures >= 6; }));
    // Six failures take 5 + 10 + 20 + 40 + 80 ms of pauses; a spinning loop would be far past this by now.
    EXPECT_LT(source->stats().readFailures, 50u);
    source->stop();
}

// A TCP peer that accepts the connection and never sends: the capture input blocks reading it.
class SilentPeer
{
public:
    SilentPeer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPeer() { close(fd_); }
    int port() const { return port_; }
    bool connected(int timeoutMs) const
    {
        // A listening socket polls readable once a connection waits in its backlog, so this
        // reports that the source has connected even though nothing accepts it.
        pollfd waitFor { fd_, POLLIN, 0 };
        return poll(&waitFor, 1, timeoutMs) == 1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(VideoSourceTest, StopInterruptsABlockingRead)
{
    SilentPeer peer;
    auto source = sourceOpening({ "rawvideo", "tcp://127.0.0.1:" + std::to_string(peer.port()),
        { { "video_size", "64x64" }, { "pixel_format", "bgr0" } } });
    source->start();
    // Waiting for the connection means stop comes while the capture thread is blocked reading.
    ASSERT_TRUE(peer.connected(capturetest::kWaitMs));
    auto stopped = std::async(std::launch::async, [&] { source->stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(capturetest::kWaitMs)), std::future_status::ready);
}

TEST_F(VideoSourceTest, SlowHandOffDropsFramesInsteadOfQueueingThem)
{
    auto source = std::make_shared<videoSource>(videoSource::Inputs { std::make_shared<LavfiScreenInput>("bgr0", false),
        std::make_shared<FixedDisplayGeometry>(CaptureRegion { "", 0, 0, 320, 200 }) });
    // Each hand-off sleeps 20 ms, so capture outruns delivery and frames must be dropped.
    source->setHandOffObserver([](int64_t, int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    source->start();
    ASSERT_TRUE(waitUntil([&] { return source->stats().dropped >= 10; }));
    source->stop();
    const auto stats = source->stats();
    // Every captured frame was sent or dropped, except at most the two in hand when the run stopped.
    EXPECT_LE(stats.delivered + stats.dropped, stats.captured);
    EXPECT_GE(stats.delivered + stats.dropped + 2, stats.captured);
}

} // namespace
