// A receiver's touches drive this computer's pointer through the real program: started by its own start-up,
// on an X server of the test's own, they click a real button and stay on the main display.
#include "support/PointerProbe.h"
#include "support/PrivateXMain.h"
#include "support/ShellFixture.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

constexpr int kReceiverPort = 9100;

class ReceiverTouchEndToEnd : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.hub = Hub::Sim;
        SimReceiverProfile receiver;
        receiver.port = kReceiverPort;
        o.receivers = { receiver };
        return o;
    }
};

TEST_F(ReceiverTouchEndToEnd, TouchesClickARealButtonAndStayOnTheMainDisplay)
{
    // The program turned reception on at start-up.
    ASSERT_TRUE(simHub()->waitUntil([&] { return simHub()->touchReceptionOn(); }, kWaitMs));
    QPushButton button("Press me");
    button.setGeometry(1200, 700, 240, 80);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    const QPoint centre = button.mapToGlobal(button.rect().center());
    PointerProbe probe;
    ASSERT_TRUE(probe.ok());

    ASSERT_TRUE(simHub()->touch(kReceiverPort, "down", centre.x(), centre.y(), 1));
    ASSERT_TRUE(waitUntil([&] { return probe.read().leftDown && probe.read().at == centre; }));
    ASSERT_TRUE(simHub()->touch(kReceiverPort, "up", centre.x(), centre.y(), 1));
    ASSERT_TRUE(waitUntil([&] { return clicked.count() == 1; }));
    EXPECT_FALSE(probe.read().leftDown);

    // Far beyond the 1920 x 1080 display: X would keep only 16 bits of it.
    ASSERT_TRUE(simHub()->touch(kReceiverPort, "move", 5000, -20, 1));
    ASSERT_TRUE(waitUntil([&] { return probe.read().at == QPoint(1919, 0); }))
        << probe.read().at.x() << "," << probe.read().at.y();
    ASSERT_TRUE(simHub()->touch(kReceiverPort, "move", 70000, 500, 1));
    EXPECT_TRUE(waitUntil([&] { return probe.read().at == QPoint(1919, 500); }))
        << probe.read().at.x() << "," << probe.read().at.y();
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace

OSTREVA_PRIVATE_X_GTEST_MAIN(1920, 1080)
