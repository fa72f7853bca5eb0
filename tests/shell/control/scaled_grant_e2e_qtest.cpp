// Mirror control on a 3840 x 2160 display, where the program's own start-up scales everything by two: a second
// grant while the window shows must send nothing and bring the window back to the middle of the screen, which
// Qt counts in logical pixels.
#include "ControlEndToEnd.h"
#include "support/PrivateXMain.h"
#include "support/XClient.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <cstdlib>

namespace {

using Texts = std::vector<std::string>;

constexpr int kDisplayWidth = 3840;
constexpr int kDisplayHeight = 2160;
// Integer halving on the way to the middle.
constexpr int kRoundingPx = 2;

class ScaledGrantEndToEnd : public ControlEndToEnd
{
};

TEST_F(ScaledGrantEndToEnd, SecondGrantSendsNothingAndCentresTheWindow)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->devicePixelRatio(), 2.0) << "the start-up did not scale the 3840 x 2160 display";
    ASSERT_EQ(screen->geometry().size(), QSize(kDisplayWidth / 2, kDisplayHeight / 2));
    const QRect available = screen->availableGeometry();

    MirrorControlWindow* control = openMirrorControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(receives("touch_screen/start"));
    // The user drags the window into a corner.
    control->move(available.topLeft());
    ASSERT_TRUE(waitUntil([&] { return control->frameGeometry().topLeft() == available.topLeft(); }));

    QSignalSpy grants(window(), &MainWindow::mirrorControlPermissionAnswered);
    mark();
    click(window()->connectedWidget()->controlButton());
    ASSERT_TRUE(waitUntil([&] { return grants.count() == 1; }));
    ASSERT_TRUE(grants.first().first().toBool());
    // Home goes out after anything the grant sent: once it arrived, the record is complete.
    click(toolbarButton(control, "homeButton"));
    ASSERT_TRUE(receives("control/keyUp"));
    EXPECT_EQ(receivedSinceMark({ "control_permissions/", "mediapusher/", "control/", "mirrorControl/mirrorControl_",
                  "touch_screen/", "touch_host/" }),
        (Texts {
            R"(control_permissions/request {"connId":"sim-9100","name":")" + ownName + R"(","deviceId":"sim-9100"})",
            R"(control/keyUp {"key":17})" }));

    EXPECT_TRUE(control->isVisible());
    const QRect frame = control->frameGeometry();
    const QPoint offset = frame.center() - available.center();
    EXPECT_LE(std::abs(offset.x()), kRoundingPx)
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " in " << available.width()
        << "x" << available.height();
    EXPECT_LE(std::abs(offset.y()), kRoundingPx) << frame.x() << "," << frame.y();
    EXPECT_TRUE(available.contains(frame));

    // What the X server shows, in device pixels: the middle of the whole display.
    XClient x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.isOpen());
    const QRect display(0, 0, kDisplayWidth, kDisplayHeight);
    const auto centredOnDisplay = [&] {
        const QPoint shownOffset = x.geometry(control->winId()).center() - display.center();
        return std::abs(shownOffset.x()) <= 2 * kRoundingPx && std::abs(shownOffset.y()) <= 2 * kRoundingPx;
    };
    EXPECT_TRUE(waitUntil(centredOnDisplay))
        << x.geometry(control->winId()).x() << "," << x.geometry(control->winId()).y();
}

} // namespace

OSTREVA_PRIVATE_X_SCALED_GTEST_MAIN(kDisplayWidth, kDisplayHeight)
