// The frameless main window keeps its title bar on the screen when it is moved.
#include "support/ShellFixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class WindowFrame : public ShellFixture
{
};

TEST_F(WindowFrame, MovedTooLowComesBackWithTheTitleBarOnTheBottomEdge)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int titleHeight = window()->height() - window()->centralWidget()->height();
    ASSERT_GT(titleHeight, 0);

    window()->move(120, 100);
    EXPECT_TRUE(waitUntil([&] { return window()->pos() == QPoint(120, 100); }));

    window()->move(140, available.bottom() + 300);
    const int snappedY = available.y() + available.height() - titleHeight;
    EXPECT_TRUE(waitUntil([&] { return window()->pos() == QPoint(140, snappedY); }))
        << window()->pos().x() << "," << window()->pos().y() << " instead of y " << snappedY;

    // Still reachable: the title bar's lower edge on the last usable row.
    window()->move(160, snappedY);
    EXPECT_TRUE(waitUntil([&] { return window()->pos() == QPoint(160, snappedY); }));
    EXPECT_EQ(closeAndShutDown(), 0);
}

} // namespace
