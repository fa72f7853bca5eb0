// The title bar: what a fresh bar shows, one signal per button, and dragging the window by it.
#include "WidgetTesting.h"
#include "screens/widgets/CustomTitleBar.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>

using namespace widgettesting;

namespace {

// The size the host returns to on restore, and the size expected after a drag out of the maximised
// state.
constexpr QSize kNormalSize(800, 600);
// Heights that are powers of two keep the grab ratios exact.
constexpr QRect kMaximizedGeometry(0, 0, 1600, 1024);
// Starting position, which the right-button test expects to find unchanged.
constexpr QPoint kNormalPos(100, 100);

// A frameless host that answers the bar as the mirror control window does. Without a window manager on the
// test server nothing resizes a maximised window, so the host sets the sizes a manager would.
class Host : public QMainWindow
{
public:
    // false models the main window, with no maximise or restore handling; true answers maximise
    // and restore as described above.
    explicit Host(bool offersMaximize)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        bar = new CustomTitleBar(this);
        // Installed as the menu widget, the bar sits above the central widget across the full
        // width.
        setMenuWidget(bar);
        setCentralWidget(new QWidget(this));
        if (offersMaximize) {
            // Maximise hides the bar's maximise button, which the restore handler shows again.
            bar->showMaximizeBtn(true);
            connect(bar, &CustomTitleBar::maximizeClicked, this, [this] {
                bar->showMaximizeBtn(false);
                // A geometry set after the state would clear it again.
                setGeometry(kMaximizedGeometry);
                showMaximized();
            });
            connect(bar, &CustomTitleBar::recoveryClicked, this, [this] {
                bar->showMaximizeBtn(true);
                // Resized after leaving the maximised state, so the normal size is set afresh.
                showNormal();
                resize(kNormalSize);
            });
        }
        resize(kNormalSize);
        move(kNormalPos);
    }

    // Finds a bar button by object name; null if no button has that name.
    QPushButton* button(const char* name) const { return bar->findChild<QPushButton*>(name); }

    CustomTitleBar* bar = nullptr;
};

class TitleBar : public WidgetTest
{
};

TEST_F(TitleBar, FreshBarShowsLogoTitleMinimiseAndClose)
{
    Host host(false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(host.bar->height(), 40);
    const auto* logo = host.bar->findChild<QLabel*>("logoLabel");
    ASSERT_NE(logo, nullptr);
    // The logo must come out as a 24 x 24 pixmap.
    EXPECT_EQ(logo->pixmap(Qt::ReturnByValue).size(), QSize(24, 24));
    // allGray is true for a grey or empty image, so a missing icon fails here.
    EXPECT_FALSE(logo->pixmap(Qt::ReturnByValue).toImage().allGray()) << "the logo icon is missing";
    const auto* title = host.bar->findChild<QLabel*>("titleLabel");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(title->text().contains("Ostreva"));
    EXPECT_TRUE(host.button("minimizeButton")->isVisible());
    EXPECT_TRUE(host.button("closeButton")->isVisible());
    EXPECT_FALSE(host.button("maximizeButton")->isVisible());
    EXPECT_FALSE(host.button("restoreButton")->isVisible());
    // The bar paints its own blue; the title is white rich text on it.
    EXPECT_EQ(pixelAt(host.bar, QPoint(host.bar->width() / 2, 20)), QColor("#096DD9"));
}

struct ButtonCase
{
    const char* label;
    const char* button;
    bool maximizeShown;
    const char* signal;
};

void PrintTo(const ButtonCase& c, std::ostream* out)
{
    *out << c.label;
}

class TitleBarButtons : public WidgetTest, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(TitleBarButtons, ClickEmitsOneSignalAndLeavesTheWindowAlone)
{
    const ButtonCase c = GetParam();
    Host host(false);
    // Set before showing, so in the Restore case, where maximise is hidden, the restore button can
    // be clicked.
    host.bar->showMaximizeBtn(c.maximizeShown);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Host(false) connects nothing, so any change in geometry or state would have to come from the
    // bar itself.
    const QRect before = host.geometry();
    QSignalSpy minimize(host.bar, &CustomTitleBar::minimizeClicked);
    QSignalSpy maximize(host.bar, &CustomTitleBar::maximizeClicked);
    QSignalSpy close(host.bar, &CustomTitleBar::closeClicked);
    QSignalSpy recovery(host.bar, &CustomTitleBar::recoveryClicked);

    QTest::mouseClick(host.button(c.button), Qt::LeftButton);

    const std::string name = c.signal;
    // Exactly the spy named by the case counts 1; every other spy must stay at 0.
    EXPECT_EQ(minimize.count(), name == "minimize" ? 1 : 0);
    EXPECT_EQ(maximize.count(), name == "maximize" ? 1 : 0);
    EXPECT_EQ(close.count(), name == "close" ? 1 : 0);
    EXPECT_EQ(recovery.count(), name == "recovery" ? 1 : 0);
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(host.windowState(), Qt::WindowNoState);
    EXPECT_EQ(host.geometry(), before);
}

INSTANTIATE_TEST_SUITE_P(TitleBar, TitleBarButtons,
    ::testing::Values(ButtonCase { "Minimise", "minimizeButton", false, "minimize" },
        ButtonCase { "Maximise", "maximizeButton", true, "maximize" },
        ButtonCase { "Restore", "restoreButton", false, "recovery" },
        ButtonCase { "Close", "closeButton", false, "close" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TitleBar, LeftDragMovesTheWindowWithTheCursor)
{
    Host host(false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QPoint grab = host.bar->mapToGlobal(QPoint(300, 20));
    // The cursor's distance from the window's top-left corner, which the drag must keep unchanged.
    const QPoint offset = grab - host.pos();
    sendMouse(host.bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint step : { QPoint(40, 30), QPoint(120, 75) }) {
        // Moves report no changed button but the left button held, as during a real drag.
        sendMouse(host.bar, QEvent::MouseMove, grab + step, Qt::NoButton, Qt::LeftButton);
        // Polled, because moving a top-level window may take effect only after events are
        // processed.
        EXPECT_TRUE(waitUntil([&] { return host.pos() == grab + step - offset; }))
            << "window at " << host.x() << "," << host.y();
    }
}

TEST_F(TitleBar, RightButtonDragDoesNotMoveTheWindow)
{
    Host host(false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QPoint grab = host.bar->mapToGlobal(QPoint(300, 20));
    // Press and release use local coordinates; the move in between reports only the right button
    // held.
    QTest::mousePress(host.bar, Qt::RightButton, Qt::NoModifier, QPoint(300, 20));
    sendMouse(host.bar, QEvent::MouseMove, grab + QPoint(200, 100), Qt::NoButton, Qt::RightButton);
    QTest::mouseRelease(host.bar, Qt::RightButton, Qt::NoModifier, QPoint(300, 20));
    // Pending moves are flushed before the position is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.pos(), kNormalPos);
}

// The drag leaves the maximised state: one restore, and the cursor keeps its place in the smaller window.
TEST_F(TitleBar, DragOutOfMaximisedRestoresOnceKeepingTheCursorsPlace)
{
    Host host(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(host.button("maximizeButton"), Qt::LeftButton);
    ASSERT_TRUE(host.isMaximized());
    // Waits for the maximised frame, so the drag starts from known numbers.
    ASSERT_TRUE(waitUntil([&] { return host.frameGeometry() == kMaximizedGeometry; }));
    QSignalSpy recovery(host.bar, &CustomTitleBar::recoveryClicked);

    // The maximised window sits at 0,0, so global and local coordinates coincide.
    const QPoint grab(800, 20); // half way across, 20 of 1024 down
    sendMouse(host.bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    const QPoint first(900, 300);
    sendMouse(host.bar, QEvent::MouseMove, first, Qt::NoButton, Qt::LeftButton);
    // The first move restores at once, and only once.
    EXPECT_EQ(recovery.count(), 1);
    EXPECT_FALSE(host.isMaximized());
    EXPECT_EQ(host.size(), kNormalSize);
    // x: 900 - 0.5 * 800; y: 300 - trunc(20 / 1024 * 600) = 300 - 11.
    EXPECT_TRUE(waitUntil([&] { return host.pos() == QPoint(500, 289); })) << host.x() << "," << host.y();

    // A second step of 50,20 moves the window by the same amount, from 500,289 to 550,309, with no
    // further restore.
    sendMouse(host.bar, QEvent::MouseMove, first + QPoint(50, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(recovery.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return host.pos() == QPoint(550, 309); })) << host.x() << "," << host.y();
}

// The main window offers no restore button: a maximised window is only moved.
TEST_F(TitleBar, DragOfMaximisedWindowWithoutRestoreButtonOnlyMoves)
{
    Host host(false);
    // The geometry is set before the state, as in Host, so the state is not cleared.
    host.setGeometry(kMaximizedGeometry);
    host.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(waitUntil([&] { return host.frameGeometry() == kMaximizedGeometry; }));
    QSignalSpy recovery(host.bar, &CustomTitleBar::recoveryClicked);

    // Pressed a quarter of the 1600 width across and 32 of 1024 down.
    sendMouse(host.bar, QEvent::MouseButtonPress, QPoint(400, 32), Qt::LeftButton, Qt::LeftButton);
    sendMouse(host.bar, QEvent::MouseMove, QPoint(500, 132), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(recovery.count(), 0);
    EXPECT_EQ(host.size(), kMaximizedGeometry.size());
    // 500 - 0.25 * 1600 = 100; 132 - 32 / 1024 * 1024 = 100.
    EXPECT_TRUE(waitUntil([&] { return host.pos() == QPoint(100, 100); })) << host.x() << "," << host.y();
}

} // namespace
