// Display geometry from a real X server, in physical pixels.
#include "platform/display/linux/X11DisplayLayout.h"
#include "support/PrivateXServer.h"
#include "support/QtPrinters.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Points DISPLAY elsewhere for one test, as the program reads it.
class DisplayVariable : public StandIn
{
public:
    // Sets DISPLAY for the object's lifetime and, through StandIn, gives the earlier value back
    // afterwards.
    explicit DisplayVariable(const QString& display)
        : StandIn("DISPLAY", display.toStdString())
    {
    }
};

// The width and height of the private server, printed as "WxH" in test names.
struct ServerCase
{
    int width;
    int height;
};

void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height;
}

class X11Layout : public testing::TestWithParam<ServerCase>
{
};

TEST_P(X11Layout, OneMonitorOfTheServersSizeAtTheOrigin)
{
    // Starts a private Xvfb of the case's size; an empty display name means it did not start.
    PrivateXServer server(GetParam().width, GetParam().height);
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    DisplayVariable variable(server.display());

    const QList<DisplayMonitor> monitors = X11DisplayLayout().monitors();
    ASSERT_EQ(monitors.size(), 1);
    EXPECT_EQ(monitors.first().x, 0);
    EXPECT_EQ(monitors.first().y, 0);
    EXPECT_EQ(monitors.first().width, GetParam().width);
    EXPECT_EQ(monitors.first().height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, X11Layout, testing::Values(ServerCase { 2560, 1440 }, ServerCase { 1280, 720 }));

TEST(X11LayoutTest, NoServerNoMonitors)
{
    // Display :65000 has no server, so the layout reports no monitors instead of failing.
    DisplayVariable variable(":65000");
    EXPECT_TRUE(X11DisplayLayout().monitors().isEmpty());
}

} // namespace
