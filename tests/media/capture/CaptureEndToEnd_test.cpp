// Capture against the real test X server and sound server, handing off to the recording hub as the
// "mediasource" start would.

#include "media/capture/VirtualDisplayFacade.h"
#include "media/capture/audioSource.h"
#include "media/capture/videoSource.h"
#include "platform/capture/linux/PulseLoopbackSoundDriver.h"
#include "platform/capture/linux/PulseSoundInput.h"
#include "platform/capture/linux/X11DisplayGeometry.h"
#include "platform/capture/linux/X11GrabScreenInput.h"
#include "platform/capture/linux/XvfbVirtualDisplay.h"
#include "support/CaptureFakes.h"
#include "support/TestHub.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string videoDescriptor(int width, int height)
{
    return "{\"address\":\"mediasource\",\"action\":\"stream\",\"data\":{\"type\":\"video\",\"id\":\"screen\","
           "\"width\":"
        + std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"format\":26}}";
}

// A picture with a distinct colour at every pixel of its first rows and hard edges everywhere.
QImage knownPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 3 + y) & 0xFF, (x ^ y) & 0xFF, (y * 5 + x / 7) & 0xFF));
        }
    }
    return image;
}

// A borderless X window showing the picture at a fixed place. Plain Xlib keeps the test free of the
// desktop services a toolkit window would start.
class PictureWindow
{
public:
    PictureWindow(const QImage& picture, int left, int top)
        : picture_(picture)
    {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) {
            return;
        }
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), left, top, picture.width(), picture.height(), 0,
            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(dpy_, window_);
        XSync(dpy_, False);
    }
    ~PictureWindow()
    {
        if (dpy_) {
            XDestroyWindow(dpy_, window_);
            XCloseDisplay(dpy_);
        }
    }
    // Waits for the window to be shown, then draws the picture into it.
    bool show()
    {
        if (!dpy_) {
            return false;
        }
        XEvent event;
        const bool exposed
            = capturetest::waitUntil([&] { return XCheckTypedWindowEvent(dpy_, window_, Expose, &event); });
        if (exposed) {
            redraw();
        }
        return exposed;
    }
    // Raises the window and draws the picture again, in case another test's window came over it.
    void redraw()
    {
        XRaiseWindow(dpy_, window_);
        XWarpPointer(
            dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, DisplayWidth(dpy_, 0) - 1, DisplayHeight(dpy_, 0) - 1);
        XImage* image = XCreateImage(dpy_, DefaultVisual(dpy_, DefaultScreen(dpy_)), 24, ZPixmap, 0,
            reinterpret_cast<char*>(const_cast<uchar*>(picture_.constBits())), picture_.width(), picture_.height(), 32,
            picture_.bytesPerLine());
        GC gc = XCreateGC(dpy_, window_, 0, nullptr);
        XPutImage(dpy_, window_, gc, image, 0, 0, 0, 0, picture_.width(), picture_.height());
        XSync(dpy_, False);
        XFreeGC(dpy_, gc);
        image->data = nullptr; // owned by the QImage
        XDestroyImage(image);
    }

    // Where the pointer is; it is drawn into captured frames. Other tests share the server, so it stays put.
    QPoint pointer() const
    {
        Window root = 0;
        Window child = 0;
        int x = -1000;
        int y = -1000;
        int windowX = 0;
        int windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &x, &y, &windowX, &windowY, &buttons);
        return QPoint(x, y);
    }

private:
    QImage picture_;
    Display* dpy_ = nullptr;
    Window window_ = 0;
};

// Compares the frame with the picture placed at (left, top), except where the pointer may be drawn.
bool regionShows(
    const std::vector<char>& rgba, int frameWidth, const QImage& picture, int left, int top, QPoint pointer)
{
    constexpr int kPointerReach = 64;
    const QRect pointerArea(
        pointer.x() - kPointerReach, pointer.y() - kPointerReach, 2 * kPointerReach, 2 * kPointerReach);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row
            = reinterpret_cast<const uint8_t*>(rgba.data()) + (static_cast<size_t>(top + y) * frameWidth + left) * 4;
        const auto* expected = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (pointerArea.contains(left + x, top + y)) {
                continue;
            }
            const uint8_t* p = row + x * 4;
            if (p[0] != qRed(expected[x]) || p[1] != qGreen(expected[x]) || p[2] != qBlue(expected[x]) || p[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

QByteArray toneBytes(int frequencyHz, int seconds)
{
    constexpr int kRate = 44100;
    QByteArray tone(kRate * seconds * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<int16_t*>(tone.data());
    for (int i = 0; i < kRate * seconds; ++i) {
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequencyHz * i / kRate));
    }
    return tone;
}

double rms(const std::vector<int16_t>& samples)
{
    double energy = 0;
    for (int16_t s : samples) {
        energy += double(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(energy / samples.size());
}

// 16-bit mono 44100 Hz from standard input into the null sink.
void playIntoTheNullSink(QProcess* player)
{
    player->start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("--device=vsink"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=44100"), QStringLiteral("--channels=1") });
}

class CaptureEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub_ = TestHub::server();
        hub_->setMediaKeepLimit(2);
        hub_->clear();
    }
    void TearDown() override { VirtualDisplayFacade::instance()->setBackend(nullptr); }

    std::shared_ptr<RecordingHub> hub_;
};

TEST_F(CaptureEndToEnd, MirroringTheMainScreenDeliversTheWindowPixelForPixel)
{
    const QImage picture = knownPicture(640, 360);
    PictureWindow window(picture, 100, 120);
    ASSERT_TRUE(window.show());

    auto source = std::make_shared<videoSource>();
    source->setCaptureScreen(1920, 1080, 0);
    source->start();
    const bool shown = capturetest::waitUntil([&] {
        window.redraw();
        const auto media = hub_->media();
        return !media.empty() && media.back().bytes.size() == 1920u * 1080 * 4
            && regionShows(media.back().bytes, 1920, picture, 100, 120, window.pointer());
    });
    source->stop();
    ASSERT_TRUE(shown);
    for (const auto& media : hub_->media()) {
        EXPECT_EQ(media.descriptor, videoDescriptor(1920, 1080));
        EXPECT_EQ(media.bytes.size(), 1920u * 1080 * 4);
    }
}

TEST_F(CaptureEndToEnd, ALargeMainDisplayIsScaledByTheRule)
{
    XvfbVirtualDisplay large(2880, 1800, 762);
    ASSERT_NE(large.create(), 0u);
    CaptureRegion region;
    ASSERT_TRUE(large.region(&region));
    auto source = std::make_shared<videoSource>(videoSource::Inputs {
        std::make_shared<X11GrabScreenInput>(), std::make_shared<X11DisplayGeometry>(region.display) });
    source->start();
    ASSERT_TRUE(hub_->waitForMediaCount(2, capturetest::kWaitMs));
    source->stop();
    const auto media = hub_->media();
    EXPECT_EQ(media.back().descriptor, videoDescriptor(1728, 1080));
    EXPECT_EQ(media.back().bytes.size(), 1728u * 1080 * 4);
}

TEST_F(CaptureEndToEnd, TheExtendedScreenIsCreatedCapturedAtItsOwnSizeAndRemovedOnStop)
{
    auto display = std::make_shared<XvfbVirtualDisplay>();
    VirtualDisplayFacade::instance()->setBackend(display);
    auto source = std::make_shared<videoSource>();
    source->setCaptureScreen(1920, 1080, 100);
    ASSERT_TRUE(display->exists());
    const pid_t server = display->serverPid();
    CaptureRegion region;
    ASSERT_TRUE(display->region(&region));

    source->start();
    ASSERT_TRUE(hub_->waitForMediaCount(2, capturetest::kWaitMs));
    const auto media = hub_->media();
    EXPECT_EQ(media.back().descriptor, videoDescriptor(2560, 1440));
    EXPECT_EQ(media.back().bytes.size(), 2560u * 1440 * 4);

    source->stop();
    EXPECT_FALSE(display->exists());
    EXPECT_NE(kill(server, 0), 0);
}

TEST_F(CaptureEndToEnd, AToneInTheSpeakersArrivesAs16BitMono44100At440Hz)
{
    hub_->setMediaKeepLimit(64);
    auto prompt = std::make_shared<capturetest::FakeSoundGuidePrompt>();
    auto source = std::make_shared<audioSource>(audioSource::Inputs {
        std::make_shared<PulseSoundInput>(), std::make_shared<PulseLoopbackSoundDriver>(), prompt });
    EXPECT_TRUE(prompt->shown.empty()) << "the null sink's monitor was not found among the input devices";

    constexpr int kRate = 44100;
    const QByteArray tone = toneBytes(440, 8);
    source->start();
    QProcess player;
    playIntoTheNullSink(&player);
    ASSERT_TRUE(player.waitForStarted(capturetest::kWaitMs));
    player.write(tone);
    player.closeWriteChannel();

    const bool heard = capturetest::waitUntil([&] {
        std::vector<int16_t> recorded;
        for (const auto& media : hub_->media()) {
            capturetest::appendSamples(&recorded, media.bytes);
        }
        if (recorded.size() < 8192) {
            return false;
        }
        std::vector<int16_t> last(recorded.end() - 8192, recorded.end());
        return rms(last) > 1000 && capturetest::dominantFrequency(last, kRate) == 440;
    });
    source->stop();
    player.kill();
    player.waitForFinished(capturetest::kWaitMs);
    EXPECT_TRUE(heard);
    for (const auto& media : hub_->media()) {
        EXPECT_EQ(media.descriptor, audioSource::contructAudioJSON());
        EXPECT_EQ(media.bytes.size() % 2, 0u);
    }
}

// The reused device keeps recording while no run reads it; that backlog is not sent when capture resumes.
TEST_F(CaptureEndToEnd, SoundPlayedWhileStoppedIsNotSentByTheNextRun)
{
    constexpr int kBacklogToneHz = 1230;
    hub_->setMediaKeepLimit(400);
    auto source = std::make_shared<audioSource>(audioSource::Inputs { std::make_shared<PulseSoundInput>(),
        std::make_shared<PulseLoopbackSoundDriver>(), std::make_shared<capturetest::FakeSoundGuidePrompt>() });
    source->start();
    ASSERT_TRUE(hub_->waitForMediaCount(5, capturetest::kWaitMs));
    source->stop();

    QProcess player;
    playIntoTheNullSink(&player);
    ASSERT_TRUE(player.waitForStarted(capturetest::kWaitMs));
    // A frequency no other test plays: the sound server is shared.
    player.write(toneBytes(kBacklogToneHz, 1));
    player.closeWriteChannel();
    ASSERT_TRUE(player.waitForFinished(capturetest::kWaitMs));

    hub_->clear();
    source->start();
    std::vector<int16_t> recorded;
    const bool enough = capturetest::waitUntil([&] {
        recorded.clear();
        for (const auto& media : hub_->media()) {
            capturetest::appendSamples(&recorded, media.bytes);
        }
        return recorded.size() >= 44100;
    });
    source->stop();
    ASSERT_TRUE(enough);
    // The backlog would be the whole tone (amplitude 12000); the sink may still pass on its last moments live.
    EXPECT_LT(capturetest::toneAmplitude(recorded, audioSource::kSampleRate, kBacklogToneHz), 3000.0);
}

} // namespace
