// The image share browser as a user and a receiver meet it on the X server: clicks on its arrows, view bar
// and album, the receiver's choices, operations and crops, what reaches the hub and what the screen shows.
#include "ImageShareTestKit.h"
#include "collab/image_share/DraggableLabel.h"
#include "collab/image_share/ImageListener.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "platform/hub/sim/SimPictures.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// The browser draws without OpenGL. Without the X server's GL integration no Mesa driver is loaded and
// unloaded again, whose one-time allocations the leak checker cannot trace back to it.
[[maybe_unused]] static const bool noGlIntegration = [] {
    // This runs during static initialisation, before main, so the variable is in the environment
    // before any application object reads it. The bool exists only so the assignment has a place
    // to run.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

// Sizes and rectangles readable in failures.
static void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}

// gtest uses these overloads when it prints a failed comparison of a QSize or QRect, so the
// failure shows the dimensions and position instead of raw bytes.
static void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

namespace {
using namespace imageshare;
using Texts = std::vector<std::string>;

// The quadrant colours the tests probe for on screen. They are checked through near rather than
// compared exactly, and probes sit well inside a quadrant so scaled edges do not reach them.
const QRgb kRed = qRgb(220, 0, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kYellow = qRgb(230, 220, 0);
const QRgb kBlue = qRgb(0, 0, 220);

// Builds the text the browser sends to the receiver's image player. The data is spliced in as it
// is, so it must already be JSON. For example, player("shutdown", R"({"to":"tv1"})") gives
// {"address":"imageplayer","action":"shutdown","data":{"to":"tv1"}}.
std::string player(const std::string& action, const std::string& data)
{
    return R"({"address":"imageplayer","action":")" + action + R"(","data":)" + data + "}";
}

// The text expected each time the browser settles on a picture. preview("b") names picture b to
// receiver tv1.
std::string preview(const char* id)
{
    return player("setPreviewImage", std::string(R"({"to":"tv1","id":")") + id + "\"}");
}

q_image picture(const char* id, const QImage& image, const QString& url = {})
{
    return q_image { id, url.isEmpty() ? QStringLiteral("http://127.0.0.1:9/%1.png").arg(id) : url,
        QPixmap::fromImage(image) };
}

// Each test builds a fresh window. The hub is started first because what the window sends is
// observed through it.
class ImageBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestHub::server();
        window = std::make_unique<imageBrowsingWindow>();
    }

    // Finds a child by object name and returns null if there is none. The helpers below use the
    // result without checking it, so a renamed widget crashes the test rather than failing it.
    template <typename T> T* child(const char* name) const { return window->findChild<T*>(name); }
    QWidget* viewBar() const { return child<QWidget>("viewBar"); }
    DraggableLabel* view() const { return child<DraggableLabel>("imageView"); }
    QString counter() const { return child<QLabel>("imageCounter")->text(); }

    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Clicks the centre of an album row. Row is 0-based, so row 1 is the second picture, b.
    void clickAlbumItem(int row)
    {
        auto* list = child<QListWidget>("albumList");
        // Lays the items out first. Until the list has done so, visualItemRect may not give the
        // row's place, and the click would miss it.
        list->doItemsLayout();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Two or three pictures in a 800 x 1080 portrait shape, which fits the 1920 x 1080 view exactly.
    void showSet(const std::string& deviceId, int count)
    {
        // Ids follow the list order, so preview("a") is index 1, "b" is 2 and "c" is 3. A count of
        // 0 hands the window an empty set.
        QList<q_image> list;
        const char* ids[] = { "a", "b", "c" };
        for (int i = 0; i < count; ++i) {
            list.append(picture(ids[i], quadrants(800, 1080)));
        }
        window->addImages(deviceId, list);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Grabs the whole window on every call, so each probe sees the latest paint.
    QRgb shown(int x, int y) const { return window->grab().toImage().pixel(x, y); }

    std::unique_ptr<imageBrowsingWindow> window;
};

// The window takes the primary screen's size. The counter is 1-based and starts at the first
// picture.
TEST_F(ImageBrowserTest, SetFillsThePrimaryScreenWithCounterBarsAndToggleInPlace)
{
    showSet("tv1", 3);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->size(), screen.size());
    EXPECT_EQ(counter(), "1 / 3");
    EXPECT_FALSE(child<QWidget>("albumBar")->isVisible());
    auto* toggle = child<QPushButton>("albumToggle");
    // The toggle is 80 x 38, centred horizontally and resting on the bottom edge while the album
    // is closed.
    EXPECT_EQ(toggle->geometry(), QRect((screen.width() - 80) / 2, screen.height() - 38, 80, 38));
    ASSERT_TRUE(waitFor([&] {
        const QRect bar = viewBar()->frameGeometry();
        const QPoint corner = window->mapToGlobal(QPoint(window->width(), window->height()));
        // The view bar sits 20 px in from the window's bottom right corner. The corner is compared
        // in global coordinates, and right() and bottom() are one short of the edge, hence the +1.
        // Polled, because the bar's visibility and place are checked once it has appeared.
        return viewBar()->isVisible() && bar.right() + 1 == corner.x() - 20 && bar.bottom() + 1 == corner.y() - 20;
    }));
    // Fitted and centred: the left quadrants red over yellow, the right green.
    EXPECT_TRUE(near(shown(560 + 100, 100), kRed));
    // The fitted picture spans x 560 to 1360, since (1920 - 800) / 2 = 560. Each probe here lies
    // 100 px inside one of its edges.
    EXPECT_TRUE(near(shown(1360 - 100, 100), kGreen));
    EXPECT_TRUE(near(shown(560 + 100, 1000), kYellow));
    // x 300 lies in the 560 px margin left of the picture, which shows the black background.
    EXPECT_TRUE(near(shown(300, 540), qRgb(0, 0, 0)));

    click("albumToggle");
    EXPECT_TRUE(child<QWidget>("albumBar")->isVisible());
    // The album bar pushes the toggle up by 292 px. Closing the album brings it back to the bottom
    // edge.
    EXPECT_EQ(toggle->y(), screen.height() - 38 - 292);
    EXPECT_EQ(child<QListWidget>("albumList")->count(), 3);
    click("albumToggle");
    EXPECT_FALSE(child<QWidget>("albumBar")->isVisible());
    EXPECT_EQ(toggle->y(), screen.height() - 38);
}

// Album2 opens the album and then clicks its second row.
enum class Action { Previous, Next, SmallNext, SmallPrevious, Album2, Close };

struct NavigationCase
{
    const char* name;
    const char* deviceId;
    int count;
    std::vector<Action> actions;
    // The expected currentIndex, 1-based like the counter.
    int index;
    // Every text sent during the actions, compared as a whole list in order.
    Texts sent;
};

void PrintTo(const NavigationCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageBrowserNavigation : public ImageBrowserTest, public ::testing::WithParamInterface<NavigationCase>
{
};

TEST_P(ImageBrowserNavigation, StepsWithinTheSetAndTellsTheReceiver)
{
    const auto& row = GetParam();
    showSet(row.deviceId, row.count);
    // SentTexts::during records only what is sent inside the lambda, so anything showSet sent is
    // not counted.
    const Texts sent = SentTexts::during([&] {
        for (Action action : row.actions) {
            switch (action) {
            case Action::Previous:
                click("previousImage");
                break;
            case Action::Next:
                click("nextImage");
                break;
            case Action::SmallNext:
                click("viewBarNext");
                break;
            case Action::SmallPrevious:
                click("viewBarPrevious");
                break;
            case Action::Album2:
                click("albumToggle");
                clickAlbumItem(1);
                break;
            case Action::Close:
                click("closeImages");
                break;
            }
        }
    });
    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(window->currentIndex(), row.index);
}

// Moving past either end leaves the index where it is but still sends a preview. With no receiver
// id nothing is sent. An empty set reports index 1 and sends nothing. After Close, a further Next
// sends nothing and the index reads 1 again.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBrowserNavigation,
    ::testing::Values(
        NavigationCase { "PreviousAtTheStartStaysAndStillTells", "tv1", 2, { Action::Previous }, 1, { preview("a") } },
        NavigationCase { "NextMoves", "tv1", 2, { Action::Next }, 2, { preview("b") } },
        NavigationCase { "NextAtTheEndStaysAndTellsAgain", "tv1", 2, { Action::Next, Action::Next }, 2,
            { preview("b"), preview("b") } },
        NavigationCase { "ViewBarButtons", "tv1", 3, { Action::SmallNext, Action::SmallNext, Action::SmallPrevious }, 2,
            { preview("b"), preview("c"), preview("b") } },
        NavigationCase { "AlbumItem", "tv1", 3, { Action::Album2 }, 2, { preview("b") } },
        NavigationCase { "NoReceiverNothingSent", "", 2, { Action::Next }, 2, {} },
        NavigationCase { "EmptySetNothingMoves", "tv1", 0, { Action::Next, Action::Previous }, 1, {} },
        NavigationCase { "CloseTellsFirstThenNothingMore", "tv1", 2, { Action::Close, Action::Next }, 1,
            { player("shutdown", R"({"to":"tv1"})") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBrowserTest, CloseHidesEverythingAndTheReceiverMayCloseToo)
{
    showSet("tv1", 2);
    ASSERT_TRUE(waitFor([&] { return viewBar()->isVisible(); }));
    click("closeImages");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(viewBar()->isVisible());
    // Closing empties the set and the receiver id, so later operations have nothing to act on.
    EXPECT_TRUE(window->images().isEmpty());
    EXPECT_EQ(window->deviceId(), "");

    showSet("tv1", 2);
    // The receiver's own shutdown comes through the hub, so the hiding is awaited rather than
    // checked at once.
    TestHub::deliver(R"({"address":"imageplayer","action":"onShutDown","data":{"deviceId":"tv1"}})");
    EXPECT_TRUE(waitFor([&] { return !window->isVisible(); }));
    // A receiver's operation or crop after the end has nothing to act on.
    window->slot_OnUpdateImage("tv1", ImageInfo::Operation { 1, 2.0f, 0.1f, 0.0f });
    // A crop for id a would replace entry a if the set still held it.
    window->slot_OnUpdateImageUrl("tv1", picture("a", filled(10, 10, Qt::blue)));
    EXPECT_TRUE(window->images().isEmpty());
}

TEST_F(ImageBrowserTest, ReceiverChoiceShowsThatImageOrTheFirst)
{
    showSet("tv1", 3);
    // A known id selects that picture (c is 3, b is 2). An unknown one, zz, falls back to the
    // first. No choice sends anything, because each came from the receiver.
    for (const auto& choice : std::vector<std::pair<QString, int>> { { "c", 3 }, { "b", 2 }, { "zz", 1 } }) {
        const Texts sent = SentTexts::during([&] { window->slot_OnPreviewImage(choice.first); });
        EXPECT_EQ(window->currentIndex(), choice.second) << choice.first.toStdString();
        EXPECT_TRUE(sent.empty());
    }
}

struct OperationCase
{
    const char* name;
    std::vector<ImageInfo::Operation> operations;
    // Degrees, counting left turns as negative: direction 1 gives -90 and 3 gives -270.
    int rotation;
    float scale;
    QSize overlay; // empty: no overlay
    // The overlay rectangle's top left in view coordinates. It is anchored at the fitted picture's
    // top left plus the offset times the fitted size, not centred.
    QPoint overlayAt;
};

void PrintTo(const OperationCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageBrowserOperations : public ImageBrowserTest, public ::testing::WithParamInterface<OperationCase>
{
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Applies each operation in turn for receiver tv1, then reads the window's rotation and zoom and
// the view's overlay rectangle.
TEST_P(ImageBrowserOperations, ZoomOffsetAndTurnFollowTheReceiverWithinBounds)
{
    const auto& row = GetParam();
    showSet("tv1", 2);
    for (const auto& operation : row.operations) {
        window->slot_OnUpdateImage("tv1", operation);
    }
    EXPECT_EQ(window->rotation(), row.rotation);
    EXPECT_FLOAT_EQ(window->scale(), row.scale);
    EXPECT_EQ(view()->overlayRect(), row.overlay.isEmpty() ? QRect() : QRect(row.overlayAt, row.overlay));
    // What is built and drawn is the part on the screen, never the whole zoomed picture.
    window->grab();
    // For DoubleSizeTenthRight, the 1600 x 2160 overlay at (640, 0) meets the 1920 x 1080 view in
    // 1280 x 1080, and that is the size built.
    EXPECT_EQ(view()->overlay().size(), (view()->overlayRect() & view()->rect()).size());
}

// Turned cases: the 800 x 1080 picture turned becomes 1080 x 800, fitted at 1.35 to 1458 x 1080
// with left edge (1920 - 1458) / 2 = 231. Doubled it is 2916 x 2160, and the offset 0.1 x 1458 =
// 145.8 truncates to 145. Directions -1, 4 and 7 all end at rotation 0. Where that changes the
// turn, the view is refitted with no overlay. Where it does not, the zoom gives a 1x overlay. An
// operation with a non-finite value is dropped whole.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBrowserOperations,
    ::testing::Values(
        // Fitted 800 px wide at x 560: a tenth of its width is 80 px.
        OperationCase { "DoubleSizeTenthRight", { { 0, 2.0f, 0.1f, 0.0f } }, 0, 2.0f, { 1600, 2160 }, { 640, 0 } },
        OperationCase { "NegativeOffsetTruncatesTowardsZero", { { 0, 1.0f, -0.0015f, 0.5f } }, 0, 1.0f, { 800, 1080 },
            { 559, 540 } },
        OperationCase { "TurnFitsAgainAndDropsTheZoom", { { 1, 2.0f, 0.1f, 0.0f } }, -90, 1.0f, {}, {} },
        OperationCase { "SameTurnKeepsTheZoom", { { 1, 2.0f, 0.1f, 0.0f }, { 1, 2.0f, 0.1f, 0.0f } }, -90, 2.0f,
            { 2916, 2160 }, { 231 + 145, 0 } },
        OperationCase { "ThreeTurns", { { 3, 1.0f, 0.0f, 0.0f } }, -270, 1.0f, {}, {} },
        OperationCase { "DirectionMinusOne", { { 1, 1.0f, 0, 0 }, { -1, 1.0f, 0, 0 } }, 0, 1.0f, {}, {} },
        OperationCase { "DirectionFour", { { 4, 1.0f, 0, 0 } }, 0, 1.0f, { 800, 1080 }, { 560, 0 } },
        OperationCase { "DirectionSeven", { { 7, 1.0f, 0, 0 } }, 0, 1.0f, { 800, 1080 }, { 560, 0 } },
        OperationCase { "NotANumberIgnored", { { 1, kNaN, 0.1f, 0.0f } }, 0, 1.0f, {}, {} },
        OperationCase {
            "InfiniteOffsetIgnored", { { 0, 2.0f, std::numeric_limits<float>::infinity(), 0 } }, 0, 1.0f, {}, {} },
        // Four views a side at most: 4 x 1080 high, so 4 x 1080 / 1080 = 4 times.
        OperationCase { "HugeZoomClamped", { { 0, 1e30f, 0.0f, 0.0f } }, 0, 4.0f, { 3200, 4320 }, { 560, 0 } },
        OperationCase { "HugeOffsetClamped", { { 0, 1.0f, 1e30f, -1e30f } }, 0, 1.0f, { 800, 1080 },
            { 560 + 4 * 1920, -4 * 1080 } },
        OperationCase { "ZeroZoomNoOverlay", { { 0, 0.0f, 0.1f, 0.1f } }, 0, 0.0f, {}, {} },
        OperationCase { "NegativeZoomNoOverlay", { { 0, -2.0f, 0.1f, 0.1f } }, 0, -2.0f, {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBrowserTest, OverlayShowsOnScreenAndResetClearsIt)
{
    showSet("tv1", 2);
    // Right half of the fitted picture is green; the doubled overlay puts its red quadrant there.
    EXPECT_TRUE(near(shown(1200, 500), kGreen));
    // The overlay is 1600 wide at x 640. Screen x 1200 is overlay column 560, in its left half,
    // where the red quadrant is.
    window->slot_OnUpdateImage("tv1", ImageInfo::Operation { 0, 2.0f, 0.1f, 0.0f });
    EXPECT_TRUE(waitFor([&] { return near(shown(1200, 500), kRed); }));
    click("nextImage");
    // Moving to another picture drops the overlay, and the fitted view shows green there again.
    EXPECT_TRUE(view()->overlay().isNull());
    EXPECT_TRUE(waitFor([&] { return near(shown(1200, 500), kGreen); }));

    // A quarter turn to the left puts the top left (red) quadrant at the bottom left.
    window->slot_OnUpdateImage("tv1", ImageInfo::Operation { 1, 1.0f, 0.0f, 0.0f });
    // Turned, the picture is 1080 x 800, which fits 1080 high at 1.35 and so becomes 1458 wide.
    // That leaves a left margin of (1920 - 1458) / 2 = 231.
    const int left = (1920 - 1458) / 2;
    EXPECT_TRUE(waitFor([&] { return near(shown(left + 100, 1000), kRed) && near(shown(left + 100, 100), kGreen); }));
}

struct CropCase
{
    const char* name;
    const char* id;
    bool picture;
    bool currentChanges;
    // A 0-based index into window->images(), whereas currentIndex is 1-based.
    int changedRow; // -1: none
};

void PrintTo(const CropCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageBrowserCrops : public ImageBrowserTest, public ::testing::WithParamInterface<CropCase>
{
};

TEST_P(ImageBrowserCrops, OnlyTheShownEntryChangesTheView)
{
    const auto& row = GetParam();
    showSet("tv1", 2);
    // A turn and zoom are set first, so the checks below show that any crop, even a null or
    // unknown one, returns the view to rotation 0, zoom 1 and no overlay.
    window->slot_OnUpdateImage("tv1", ImageInfo::Operation { 1, 2.0f, 0.1f, 0.0f });
    const QString url = QStringLiteral("http://127.0.0.1:9/crop/%1.png").arg(row.id);
    // The url is distinct from every entry's own url, so a changed entry is recognised by it.
    const q_image cropped { row.id, url, row.picture ? QPixmap::fromImage(filled(400, 300, Qt::blue)) : QPixmap() };
    window->slot_OnUpdateImageUrl("tv1", cropped);

    EXPECT_EQ(window->rotation(), 0);
    EXPECT_FLOAT_EQ(window->scale(), 1.0f);
    EXPECT_TRUE(view()->overlay().isNull());
    for (int i = 0; i < window->images().size(); ++i) {
        const bool changed = i == row.changedRow;
        // Only the entry with the crop's id takes the new url and picture. A null crop picture
        // leaves the entry untouched.
        EXPECT_EQ(window->images()[i].url == url, changed) << i;
        EXPECT_EQ(window->images()[i].pixmap.size(), changed ? QSize(400, 300) : QSize(800, 1080)) << i;
    }
    // x 700 lies in the fitted picture's top left, red quadrant. It turns blue only when the crop
    // replaced the current entry.
    EXPECT_TRUE(waitFor([&] { return near(shown(700, 100), row.currentChanges ? qRgb(0, 0, 255) : kRed); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageBrowserCrops,
    ::testing::Values(CropCase { "Current", "a", true, true, 0 }, CropCase { "Other", "b", true, false, 1 },
        CropCase { "Unknown", "z", true, false, -1 }, CropCase { "NullKeepsTheEntry", "a", false, false, -1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBrowserTest, NullPictureClearsTheViewButStaysInTheSet)
{
    // The second entry has a null pixmap yet stays in the set and is counted.
    window->addImages("tv1", { picture("a", quadrants(800, 1080)), q_image { "b", "http://127.0.0.1:9/b.png", {} } });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(waitFor([&] { return near(shown(700, 100), kRed); }));
    click("nextImage");
    EXPECT_EQ(counter(), "2 / 2");
    EXPECT_EQ(window->images().size(), 2);
    // Showing the null entry clears the view, so the probe sees the background.
    EXPECT_TRUE(waitFor([&] { return near(shown(700, 100), qRgb(0, 0, 0)); }));
}

struct GifCase
{
    const char* name;
    const char* fileName; // written to a folder of the test's own; empty: a receiver address
    bool plays;
};

void PrintTo(const GifCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageBrowserGifs : public ImageBrowserTest, public ::testing::WithParamInterface<GifCase>
{
};

TEST_P(ImageBrowserGifs, OnlyLocalGifsPlay)
{
    const auto& row = GetParam();
    // The same GIF bytes are used in every case. For a local case they are written to a file whose
    // path becomes the entry's url.
    const auto* served = SimPictures::find("/images/4.gif");
    ASSERT_NE(served, nullptr);
    const QByteArray bytes(reinterpret_cast<const char*>(served->bytes), int(served->size));
    QTemporaryDir folder;
    QString url = QStringLiteral("http://127.0.0.1:9/images/4.gif");
    // An empty file name keeps the http url, as a picture from the receiver has.
    if (*row.fileName != '\0') {
        url = folder.filePath(row.fileName);
        QFile file(url);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A file named broken gets a GIF header followed by text, so it cannot play.
        file.write(QByteArray(row.fileName).startsWith("broken") ? QByteArray("GIF89a, then nothing") : bytes);
    }
    // Every case gets a valid still decoded from the same bytes. Only whether a movie starts
    // differs.
    QPixmap still;
    still.loadFromData(bytes);
    ASSERT_FALSE(still.isNull());
    window->addImages("tv1", { q_image { "g", url, still } });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (row.plays) {
        ASSERT_NE(window->movie(), nullptr);
        EXPECT_EQ(window->movie()->state(), QMovie::Running);
        // The view plays the window's own movie rather than a copy.
        EXPECT_EQ(view()->movie(), window->movie());
    } else {
        EXPECT_EQ(window->movie(), nullptr);
        EXPECT_FALSE(view()->picture().isNull());
    }
}

// Only a lowercase .gif on a local path plays. A remote url, an uppercase suffix and an
// undecodable file each keep the still.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBrowserGifs,
    ::testing::Values(GifCase { "LocalPlays", "moving.gif", true }, GifCase { "ReceiverStaysStill", "", false },
        GifCase { "UpperCaseSuffixStaysStill", "moving.GIF", false },
        GifCase { "InvalidMovieStaysStill", "broken.gif", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBrowserTest, ComparisonHidesThenComesBackFullScreen)
{
    showSet("tv1", 2);
    QSignalSpy starts(window.get(), &imageBrowsingWindow::signOnCompareStream);
    QSignalSpy ends(window.get(), &imageBrowsingWindow::signOnEndCompareImage);
    // Even with an empty list, starting a comparison emits once and hides the window and the bar.
    window->slot_OnStartCompare("tv1", {});
    EXPECT_EQ(starts.size(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(viewBar()->isVisible());
    window->slot_OnEndCompare();
    EXPECT_EQ(ends.size(), 1);
    // Ending the comparison shows the window again at once. The view bar follows later, hence the
    // wait.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(waitFor([&] { return viewBar()->isVisible(); }));
}

// A picture at the size caps, 16384 x 4096, on the 1920 x 1080 screen, led by the receiver's messages through
// the hub: fitted it is 1920 x 480 in rows 300 to 779, turned sideways 270 x 1080 in columns 825 to 1094.
class ImageBrowserAtTheCaps : public ImageBrowserTest
{
protected:
    // At RGB32 the picture is 16384 x 4096 x 4 = 268,435,456 bytes, so building a zoomed copy of
    // all of it would be costly. The tests check that only the visible part is built.
    static constexpr int kWidth = 16384;
    static constexpr int kHeight = 4096;

    void SetUp() override
    {
        ImageBrowserTest::SetUp();
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        {
            // The painter is scoped so it ends before the image is moved into the pixmap.
            QPainter painter(&image);
            painter.fillRect(0, 0, kWidth / 2, kHeight / 2, QColor(kRed));
            painter.fillRect(kWidth / 2, 0, kWidth / 2, kHeight / 2, QColor(kGreen));
            painter.fillRect(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, QColor(kBlue));
            painter.fillRect(0, kHeight / 2, kWidth / 2, kHeight / 2, QColor(kYellow));
        }
        window->addImages(
            "tv1", { q_image { "big", "http://127.0.0.1:9/big.png", QPixmap::fromImage(std::move(image)) } });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The text a receiver sends for one operation, delivered through the hub. QString::arg writes
    // the numbers shortest form, so operation(0, 2.0, -0.25, 0.0) gives zoom 2 and x -0.25.
    static std::string operation(int direction, double zoom, double x, double y)
    {
        return player("onUpdateImage",
            QStringLiteral(R"({"deviceId":"tv1","operation":{"direction":%1,"zoom":%2,"postion":{"x":%3,"y":%4}}})")
                .arg(direction)
                .arg(zoom)
                .arg(x)
                .arg(y)
                .toStdString());
    }

    // All messages reach the window before it next paints.
    static void burst(const std::vector<std::string>& texts)
    {
        // All texts are injected before any wait, so no event runs between them, and the wait
        // covers the lot.
        const auto hub = TestHub::server();
        for (const auto& text : texts) {
            hub->injectText(text);
        }
        ASSERT_TRUE(hub->waitDelivered(kWaitMs));
    }

    // The colours at the four quadrant centres of the fitted picture, top left first, clockwise, then just
    // outside two opposite edges of it.
    std::vector<QRgb> corners(bool sideways) const
    {
        const QImage shot = window->grab().toImage();
        // Fitted at 1920 / 16384, the picture is 4096 x 1920 / 16384 = 480 high, at (1080 - 480) /
        // 2 = 300. Sideways it is 270 wide at (1920 - 270) / 2 = 825.
        const QRect fitted = sideways ? QRect(825, 0, 270, 1080) : QRect(0, 300, 1920, 480);
        const int left = fitted.left() + fitted.width() / 4;
        const int right = fitted.left() + fitted.width() * 3 / 4;
        const int top = fitted.top() + fitted.height() / 4;
        const int bottom = fitted.top() + fitted.height() * 3 / 4;
        // 10 px outside two opposite edges of the fitted picture, where only background should be.
        const QPoint before = sideways ? QPoint(fitted.left() - 10, 540) : QPoint(960, fitted.top() - 10);
        const QPoint after = sideways ? QPoint(fitted.right() + 10, 540) : QPoint(960, fitted.bottom() + 10);
        return { shot.pixel(left, top), shot.pixel(right, top), shot.pixel(right, bottom), shot.pixel(left, bottom),
            shot.pixel(before), shot.pixel(after) };
    }

    // The quadrants in the given colours and the background around the fitted picture.
    bool showsCorners(bool sideways, std::vector<QRgb> expected) const
    {
        // The two probes outside the picture must show the black background.
        expected.insert(expected.end(), { qRgb(0, 0, 0), qRgb(0, 0, 0) });
        // Polls until all six probes match, since messages through the hub arrive asynchronously.
        return waitFor([&] {
            const auto seen = corners(sideways);
            for (size_t i = 0; i < expected.size(); ++i) {
                if (!near(seen[i], expected[i])) {
                    return false;
                }
            }
            return true;
        });
    }
};

struct CapsTurnCase
{
    const char* name;
    std::vector<int> directions;
    int rotation;
    // The colours expected at the quadrant centres, read on the picture as it is shown after the
    // turn.
    std::vector<QRgb> corners; // top left first, clockwise
};

void PrintTo(const CapsTurnCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageBrowserCapsTurns : public ImageBrowserAtTheCaps, public ::testing::WithParamInterface<CapsTurnCase>
{
};

TEST_P(ImageBrowserCapsTurns, TurnShowsThePictureTurnedAndFitted)
{
    const auto& row = GetParam();
    // Starts from the unturned picture, so a failure is clearly caused by the turn.
    ASSERT_TRUE(showsCorners(false, { kRed, kGreen, kBlue, kYellow }));
    for (int direction : row.directions) {
        TestHub::deliver(operation(direction, 1.0, 0.0, 0.0));
    }
    // The direction is an absolute number of quarter turns, so {1, 0} ends at rotation 0.
    ASSERT_TRUE(waitFor([&] { return window->rotation() == row.rotation; }));
    // Quarter turns of 90 and 270 are sideways and use the 270 x 1080 rectangle.
    EXPECT_TRUE(showsCorners(row.rotation % 180 != 0, row.corners));
    EXPECT_FLOAT_EQ(window->scale(), 1.0f);
}

// A left quarter turn brings the top right green quadrant to the top left. A half turn puts blue
// there, and -270 puts yellow there.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBrowserCapsTurns,
    ::testing::Values(CapsTurnCase { "QuarterLeft", { 1 }, -90, { kGreen, kBlue, kYellow, kRed } },
        CapsTurnCase { "Half", { 2 }, -180, { kBlue, kYellow, kRed, kGreen } },
        CapsTurnCase { "QuarterRight", { 3 }, -270, { kYellow, kRed, kGreen, kBlue } },
        CapsTurnCase { "QuarterLeftThenBack", { 1, 0 }, 0, { kRed, kGreen, kBlue, kYellow } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBrowserAtTheCaps, ZoomBuildsOnlyWhatTheScreenShows)
{
    ASSERT_TRUE(showsCorners(false, { kRed, kGreen, kBlue, kYellow }));
    // Doubled and a quarter of the fitted width to the left: 3840 x 960 at (-480, 300).
    TestHub::deliver(operation(0, 2.0, -0.25, 0.0));
    ASSERT_TRUE(waitFor([&] { return window->scale() == 2.0f; }));
    // 2 x 1920 = 3840 and 2 x 480 = 960. The offset -0.25 x 1920 gives x -480, and y stays at the
    // fitted top, 300.
    EXPECT_EQ(view()->overlayRect(), QRect(-480, 300, 3840, 960));
    // Screen column 100 is fitted column 290 (left half), column 1800 is 1140 (right half).
    EXPECT_TRUE(waitFor([&] {
        return near(shown(100, 400), kRed) && near(shown(1800, 400), kGreen) && near(shown(1800, 1000), kBlue)
            && near(shown(100, 1000), kYellow);
    }));
    // The overlay rectangle meets the view in x 0 to 1920 and y 300 to 1080, which is 1920 x 780.
    EXPECT_EQ(view()->overlay().size(), QSize(1920, 780));

    // A zoom far past the largest one stops at four views a side, and still only one screen is built.
    TestHub::deliver(operation(0, 1000.0, 0.0, 0.0));
    ASSERT_TRUE(waitFor([&] { return window->scale() == 4.0f; }));
    // At 4x the picture is 7680 x 1920. With a zero offset it is anchored at the fitted top left,
    // (0, 300).
    EXPECT_EQ(view()->overlayRect(), QRect(0, 300, 7680, 1920));
    // Screen (1800, 1000) is picture column 1800 / 4 = 450 and row 700 / 4 = 175 of the 4x
    // overlay. Both lie in the top left quadrant, which is red.
    EXPECT_TRUE(waitFor([&] { return near(shown(1800, 1000), kRed); }));
    EXPECT_EQ(view()->overlay().size(), QSize(1920, 780));
}

TEST_F(ImageBrowserAtTheCaps, BurstOfZoomsEndsInTheLastAndBuildsOnce)
{
    ASSERT_TRUE(showsCorners(false, { kRed, kGreen, kBlue, kYellow }));
    // The build count is read before the burst, so only builds caused by the burst are counted.
    const int builds = view()->overlayBuilds();
    burst({ operation(0, 1.5, 0.1, 0.1), operation(0, 3.0, 0.2, -0.2), operation(0, 4.0, 0.0, 0.0),
        operation(0, 2.5, 0.3, 0.0), operation(0, 2.0, -0.25, 0.0) });
    ASSERT_TRUE(waitFor([&] { return window->scale() == 2.0f; }));
    EXPECT_EQ(view()->overlayRect(), QRect(-480, 300, 3840, 960));
    EXPECT_TRUE(waitFor([&] {
        return near(shown(100, 400), kRed) && near(shown(1800, 400), kGreen) && near(shown(1800, 1000), kBlue)
            && near(shown(100, 1000), kYellow);
    }));
    // Five operations landed before one paint and produced one build, for the last operation only.
    EXPECT_EQ(view()->overlayBuilds(), builds + 1);
}
} // namespace
