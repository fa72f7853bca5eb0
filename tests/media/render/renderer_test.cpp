// The renderer on the test X server with Mesa's OpenGL: frames are drawn and read back from the framebuffer.
#include "ViewHarness.h"
#include "support/LogCapture.h"

#include <QPointer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Largest difference allowed on each of red, green and blue; against 150, a read-back value from
// 146 to 154 still matches.
constexpr int kTolerance = 4;

// Alpha is ignored. Returning an AssertionResult lets a failure report the position and both
// colours as #rrggbb. For example, got (152, 147, 150) against (150, 150, 150) differs by 2, 3 and
// 0 and passes.
testing::AssertionResult near(const QImage& image, QPoint at, const QColor& expected)
{
    const QColor got = image.pixelColor(at);
    if (std::abs(got.red() - expected.red()) <= kTolerance && std::abs(got.green() - expected.green()) <= kTolerance
        && std::abs(got.blue() - expected.blue()) <= kTolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "at (" << at.x() << "," << at.y() << ") got " << got.name().toStdString()
                                       << " expected " << expected.name().toStdString();
}

const QColor kBlack(0, 0, 0);

// Eight colours, in the left-to-right order the test later indexes them by.
std::vector<I420TestFrame::Yuv> colourBars()
{
    const int rgb[][3] = { { 235, 235, 235 }, { 230, 230, 20 }, { 20, 220, 230 }, { 30, 200, 40 }, { 200, 40, 200 },
        { 220, 30, 30 }, { 30, 40, 220 }, { 60, 60, 60 } };
    std::vector<I420TestFrame::Yuv> bars;
    for (const auto& c : rgb) {
        bars.push_back(I420TestFrame::fromRgb(c[0], c[1], c[2]));
    }
    return bars;
}

class BarsAtSize : public ::testing::TestWithParam<QSize>
{
};

// Odd sizes have a last chroma column and row of their own; a wrong stride would shear colour down the picture.
TEST_P(BarsAtSize, EachBarKeepsItsColourFromTopToBottom)
{
    const QSize size = GetParam();
    ViewHarness h(true, QSize(640, 360));
    ASSERT_TRUE(h.exposed);
    // Frames delivered before startPlaying are stored but not drawn, so playing must start first.
    h.view->startPlaying();
    const auto bars = colourBars();
    ASSERT_TRUE(h.deliver(I420TestFrame::bars(size.width(), size.height(), bars)));
    const QImage image = h.grab();
    ASSERT_EQ(image.size(), QSize(640, 360));
    // The picture fills the 16:9 view; sample each bar's middle at three heights.
    const double barWidth = 640.0 * (size.width() / int(bars.size())) / size.width();
    for (size_t i = 0; i < bars.size(); ++i) {
        // For the last bar at 1921 wide, 79.94 * 7.5 = 599.5 truncates to x = 599.
        const int x = int(barWidth * (i + 0.5));
        // Rows near the top, middle and bottom, so a colour that drifts down the picture fails at
        // one of them.
        for (int y : { 20, 180, 340 }) {
            EXPECT_TRUE(near(image, QPoint(x, y), I420TestFrame::shaded(bars[i]))) << "bar " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, BarsAtSize, ::testing::Values(QSize(1920, 1080), QSize(1921, 1081), QSize(640, 360)),
    [](const auto& info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

struct FitCase
{
    const char* name;
    QSize view;
    QSize picture;
    QRect shown; // where the picture must land
};

// gtest uses this PrintTo for the parameter, so failures name the case instead of dumping its
// bytes.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class AspectFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(AspectFit, PictureIsCentredWithBlackBorders)
{
    const FitCase c = GetParam();
    ViewHarness h(true, c.view);
    ASSERT_TRUE(h.exposed);
    h.view->startPlaying();
    const auto grey = I420TestFrame::fromRgb(150, 150, 150);
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(c.picture.width(), c.picture.height(), grey)));
    const QImage image = h.grab();
    const QColor colour = I420TestFrame::shaded(grey);
    const QRect r = c.shown;
    // Just inside each edge of the picture, and just outside where there is a border.
    EXPECT_TRUE(near(image, QPoint(r.center().x(), r.top() + 1), colour));
    EXPECT_TRUE(near(image, QPoint(r.center().x(), r.bottom() - 1), colour));
    EXPECT_TRUE(near(image, QPoint(r.left() + 1, r.center().y()), colour));
    EXPECT_TRUE(near(image, QPoint(r.right() - 1, r.center().y()), colour));
    // bottom() and right() are the last pixels inside. So for letterbox (0, 60, 640, 360) the
    // picture rows checked are 61 and 418 and the border rows 58 and 421; a side with no border is
    // skipped.
    if (r.top() > 1) {
        EXPECT_TRUE(near(image, QPoint(r.center().x(), r.top() - 2), kBlack));
        EXPECT_TRUE(near(image, QPoint(r.center().x(), r.bottom() + 2), kBlack));
    }
    if (r.left() > 1) {
        EXPECT_TRUE(near(image, QPoint(r.left() - 2, r.center().y()), kBlack));
        EXPECT_TRUE(near(image, QPoint(r.right() + 2, r.center().y()), kBlack));
    }
}

// Each rectangle is the picture scaled to fit and centred. 1280 x 720 at 0.5 is 640 x 360 with
// (480 - 360) / 2 = 60 above. 800 x 600 at 0.6 is 480 x 360 with 80 beside. 360 x 640 at 0.625 is
// 225 x 400 with (400 - 225) / 2 = 87.5 cut to 87.
INSTANTIATE_TEST_SUITE_P(Renderer, AspectFit,
    ::testing::Values(FitCase { "letterbox", QSize(640, 480), QSize(1280, 720), QRect(0, 60, 640, 360) },
        FitCase { "pillarbox", QSize(640, 360), QSize(800, 600), QRect(80, 0, 480, 360) },
        FitCase { "exact", QSize(996, 560), QSize(1920, 1080), QRect(0, 0, 996, 560) },
        FitCase { "tall", QSize(400, 400), QSize(360, 640), QRect(87, 0, 225, 400) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Renderer, HostileSizesAndShortPlanesAreDroppedAndTheNextGoodFrameShows)
{
    ViewHarness h(true, QSize(640, 360));
    ASSERT_TRUE(h.exposed);
    h.view->startPlaying();
    auto* listener = h.view->videoListener().get();
    // One 64-byte buffer serves every plane, so only the sizes and lengths passed decide the
    // outcome.
    const std::vector<char> plane(64, 'x');
    struct Bad
    {
        int w, h;
        long yLength, uLength, vLength;
    };
    // A valid 8 x 8 frame needs 64 luma bytes and 16 per chroma plane. The rows cover empty and
    // negative sizes, 8193 on either side, and 65536 x 65536, whose 2^32 pixels overflow a 32-bit
    // int. They also cover each plane one byte short, and 9 x 9 with U one byte short of 25.
    const Bad bad[] = {
        { 0, 8, 64, 16, 16 }, { 8, 0, 64, 16, 16 }, { -8, 8, 64, 16, 16 }, { 8193, 2, 64, 16, 16 },
        { 2, 8193, 64, 16, 16 }, { 65536, 65536, 64, 16, 16 }, { 8, 8, 63, 16, 16 }, { 8, 8, 64, 15, 16 },
        { 8, 8, 64, 16, 15 }, { 9, 9, 81, 24, 25 }, // odd: chroma is 5 x 5
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(
            listener->storeFrame(b.w, b.h, plane.data(), plane.data(), plane.data(), b.yLength, b.uLength, b.vLength))
            << b.w << "x" << b.h;
    }
    EXPECT_FALSE(listener->storeFrame(8, 8, nullptr, plane.data(), plane.data()));
    // Runs calls queued to the view, so a frame that had been accepted would already have changed
    // videoSize.
    QCoreApplication::sendPostedEvents(h.view, QEvent::MetaCall);
    EXPECT_EQ(h.view->videoSize(), QSize(0, 0));

    const auto red = I420TestFrame::fromRgb(220, 30, 30);
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(1280, 720, red)));
    EXPECT_TRUE(near(h.grab(), QPoint(320, 180), I420TestFrame::shaded(red)));
}

TEST(Renderer, ClearedOrStoppedViewIsBlackUntilTheNextFrame)
{
    ViewHarness h(true, QSize(640, 360));
    ASSERT_TRUE(h.exposed);
    const auto green = I420TestFrame::fromRgb(30, 200, 40);
    // Not playing: the frame is taken (its size is known) but nothing is drawn.
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(640, 360, green)));
    EXPECT_EQ(h.view->videoSize(), QSize(640, 360));
    EXPECT_TRUE(near(h.grab(), QPoint(320, 180), kBlack));

    h.view->startPlaying();
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(640, 360, green)));
    EXPECT_TRUE(near(h.grab(), QPoint(320, 180), I420TestFrame::shaded(green)));
    // Clearing blanks the picture but playing continues, so the next delivery shows without
    // calling startPlaying again.
    h.view->clearTextureColor();
    EXPECT_TRUE(near(h.grab(), QPoint(320, 180), kBlack));
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(640, 360, green)));
    EXPECT_TRUE(near(h.grab(), QPoint(320, 180), I420TestFrame::shaded(green)));
}

TEST(Renderer, FullScreenRoundTripRestoresGeometryAndKeepsDrawing)
{
    ViewHarness h(false);
    ASSERT_TRUE(h.exposed);
    QWidget* page = h.window.get();
    const QRect ownGeometry = h.view->geometry();
    const QRect pageGeometry = page->geometry();
    h.view->startPlaying();
    const auto blue = I420TestFrame::fromRgb(30, 40, 220);
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(1280, 720, blue)));
    // (264, 180) is the middle of the 528 x 360 view.
    ASSERT_TRUE(near(h.grab(), QPoint(264, 180), I420TestFrame::shaded(blue)));

    QPointer<QWidget> host;
    {
        LeakTrackingPause scope;
        h.view->toggleShowFullScreen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.view->isShowFullScreen(); }, ViewHarness::kWaitMs));
        // Full screen moves the view into a new top-level window; the QPointer turns null once
        // that window is deleted.
        host = h.view->window();
        ASSERT_NE(host.data(), page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host, ViewHarness::kWaitMs));
        h.view->grabFramebuffer();
    }
    EXPECT_EQ(host->size(), QSize(1920, 1080));
    // The view is 40 pixels shorter than its 1920 x 1080 host; (960, 520) is its middle.
    EXPECT_EQ(h.view->size(), QSize(1920, 1040));
    EXPECT_TRUE(h.view->isPlaying());
    // The new context shows the kept picture at once, then the next frame.
    EXPECT_TRUE(near(h.grab(), QPoint(960, 520), I420TestFrame::shaded(blue)));
    const auto red = I420TestFrame::fromRgb(220, 30, 30);
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(1280, 720, red)));
    EXPECT_TRUE(near(h.grab(), QPoint(960, 520), I420TestFrame::shaded(red)));

    {
        LeakTrackingPause scope;
        QTest::keyClick(h.view, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !h.view->isShowFullScreen(); }, ViewHarness::kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.isNull(); }, ViewHarness::kWaitMs));
        h.view->grabFramebuffer();
    }
    // Back in the page with the old geometry, and still drawing the last picture, red, before any
    // new frame arrives.
    EXPECT_EQ(h.view->parentWidget(), page);
    EXPECT_EQ(h.view->geometry(), ownGeometry);
    EXPECT_EQ(page->geometry(), pageGeometry);
    EXPECT_TRUE(near(h.grab(), QPoint(264, 180), I420TestFrame::shaded(red)));
    const auto green = I420TestFrame::fromRgb(30, 200, 40);
    ASSERT_TRUE(h.deliver(I420TestFrame::solid(1280, 720, green)));
    EXPECT_TRUE(near(h.grab(), QPoint(264, 180), I420TestFrame::shaded(green)));
}

TEST(Renderer, FullScreenWithoutItsOwnContextChangesNothing)
{
    ViewHarness::useCoreProfile();
    YUVOpenGLWidget view;
    view.startPlaying();
    // The view has no parent, so it is itself among the top-level widgets counted here; an extra
    // host window would raise the count.
    const int windows = QApplication::topLevelWidgets().size();
    view.toggleShowFullScreen();
    view.ShowMaxSize(996, 600);
    EXPECT_TRUE(view.isPlaying());
    EXPECT_FALSE(view.isShowFullScreen());
    EXPECT_EQ(view.size(), QSize(528, 360));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

// Frames are not logged one by one: the first frame and each change of picture size leave one record.
TEST(Renderer, OnlyTheFirstFrameAndChangesOfSizeAreLogged)
{
    ViewHarness h(true, QSize(640, 360));
    ASSERT_TRUE(h.exposed);
    h.view->startPlaying();
    const auto grey = I420TestFrame::fromRgb(128, 128, 128);
    LogCapture debug(QtDebugMsg);
    // Grabbing after each delivery makes every frame drawn, so each one has its chance to log.
    for (const QSize size : { QSize(640, 360), QSize(640, 360), QSize(640, 360), QSize(320, 240), QSize(320, 240) }) {
        ASSERT_TRUE(h.deliver(I420TestFrame::solid(size.width(), size.height(), grey)));
        h.grab();
    }
    std::vector<std::string> drawn;
    for (const std::string& record : debug.take()) {
        // rfind from position 0 tests the prefix. The text from widgetWidth on is cut so only
        // picture sizes are compared, and a record without it is kept whole.
        if (record.rfind("videoW ", 0) == 0) {
            drawn.push_back(record.substr(0, record.find(" widgetWidth")));
        }
    }
    EXPECT_EQ(drawn, (std::vector<std::string> { "videoW 640 videoH 360", "videoW 320 videoH 240" }));
}

} // namespace
