// Mouse events through XTest on an X server of the test's own: where the pointer goes and what the button does.
#include "platform/input/linux/XTestMouseEventPoster.h"
#include "support/LogCapture.h"
#include "support/PointerProbe.h"
#include "support/PrivateXServer.h"
#include "support/QtPrinters.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kWaitMs = 5000;

bool runXrandr(const QString& display, const QStringList& arguments)
{
    QProcess xrandr;
    xrandr.start("xrandr", QStringList { "-d", display } + arguments);
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}

using Kind = IMouseEventPoster::Kind;

struct Step
{
    Kind kind;
    QPoint point;
    QPoint pointerAt;
    bool leftDown;
};

struct LayoutCase
{
    const char* name;
    // RandR monitors set on a 3200 x 1200 server before the poster is made; none: the whole screen.
    QList<QStringList> monitors;
    QPoint origin;
};

class XTestPoster : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(XTestPoster, MovesAndPressesLandOnTheMainDisplay)
{
    const LayoutCase& c = GetParam();
    PrivateXServer server(3200, 1200);
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    for (const QStringList& monitor : c.monitors) {
        ASSERT_TRUE(runXrandr(server.display(), monitor));
    }
    XTestMouseEventPoster poster(server.display().toStdString());
    EXPECT_EQ(poster.origin(), c.origin);
    PointerProbe probe(server.display());
    ASSERT_TRUE(probe.ok());

    const QPoint o = c.origin;
    const Step steps[] = {
        { Kind::Moved, QPoint(100, 50), o + QPoint(100, 50), false },
        { Kind::Moved, QPoint(1919, 1079), o + QPoint(1919, 1079), false },
        { Kind::Moved, QPoint(300, 400), o + QPoint(300, 400), false },
        { Kind::LeftDown, QPoint(300, 400), o + QPoint(300, 400), true },
        { Kind::Moved, QPoint(320, 410), o + QPoint(320, 410), true },
        { Kind::LeftUp, QPoint(320, 410), o + QPoint(320, 410), false },
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(poster.post(step.kind, step.point));
        // The poster only flushes: the server handles its request in its own time.
        PointerProbe::Pointer pointer;
        const QDeadlineTimer deadline(kWaitMs);
        do {
            pointer = probe.read();
        } while ((pointer.at != step.pointerAt || pointer.leftDown != step.leftDown) && !deadline.hasExpired());
        EXPECT_EQ(pointer.at, step.pointerAt) << step.point.x() << "," << step.point.y();
        EXPECT_EQ(pointer.leftDown, step.leftDown) << step.point.x() << "," << step.point.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, XTestPoster,
    ::testing::Values(LayoutCase { "wholeScreen", {}, QPoint(0, 0) },
        LayoutCase { "mainRightOfAnother",
            { { "--setmonitor", "*main", "1920/300x1080/200+1280+0", "screen" },
                { "--setmonitor", "other", "1280/300x1200/200+0+100", "none" } },
            QPoint(1280, 0) }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(XTestPosterTest, WithoutAServerItWarnsOnceAndDropsEvents)
{
    LogCapture warnings(QtWarningMsg);
    XTestMouseEventPoster poster(":65000");
    EXPECT_FALSE(poster.post(Kind::Moved, QPoint(1, 1)));
    EXPECT_FALSE(poster.post(Kind::LeftDown, QPoint(1, 1)));
    EXPECT_EQ(warnings.take().size(), 1u);
}

} // namespace
