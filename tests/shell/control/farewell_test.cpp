// The main window going away with the mirror control window open, on the recording hub: the view's farewell
// reaches the hub before the casting layer is released, and nothing of the window is left behind.
#include "cast/search/SearchedDevice.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "screens/connected/ConnectedWidget.h"
#include "support/Envelope.h"
#include "support/HubTraffic.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QPointer>
#include <QPushButton>

namespace {

constexpr const char* kReceiver = "r1";
// On the fake interface's network, so the connect page takes it.
constexpr const char* kReceiverIp = "127.0.0.9";

class MirrorControlFarewell : public ShellFixture
{
protected:
    void inject(const std::string& address, const std::string& action, const std::string& data)
    {
        recordHub()->injectText(Envelope(address)(action, data));
        ASSERT_TRUE(recordHub()->waitDelivered());
    }

    // The receiver's row clicked on the connect page, the hub's reports given back.
    void connectReceiver()
    {
        ASSERT_TRUE(ShellConnect::clickRecordedReceiver(
            window(), *recordHub(), SearchedDevice("Board", "_zkclient._tcp", kReceiverIp, 9000, "SN1"), kReceiver));
        ASSERT_TRUE(waitUntil([this] { return window()->connectedDeviceId() == kReceiver; }));
    }
};

TEST_F(MirrorControlFarewell, ClosingTheProgramEndsControlAndTheViewSaysGoodbye)
{
    connectReceiver();
    auto hub = recordHub();
    click(window()->connectedWidget()->controlButton());
    inject("control_permissions", "onResponse", R"({"result":"OK","mode":1})");
    ASSERT_TRUE(
        waitUntil([this] { return window()->mirrorControlWindow() && window()->mirrorControlWindow()->isVisible(); }));
    QPointer<MirrorControlWindow> control = window()->mirrorControlWindow();
    // Touch mode comes from the event loop once the window is up.
    ASSERT_TRUE(waitUntil([&hub] { return countOf(HubText::parseAll(hub->texts()), "touch_screen", "start") == 1; }));

    hub->clear();
    EXPECT_EQ(closeAndShutDown(), 0);
    EXPECT_TRUE(control.isNull()) << "the window outlived the program's window";
    std::vector<std::string> ends;
    for (const HubText& text : HubText::parseAll(hub->texts())) {
        if (text.address == "control" || text.address == "touch_host" || text.address == "touch_screen"
            || text.is("mirrorControl", "remove")) {
            ends.push_back(text.address + "/" + text.action + " " + text.data);
        }
    }
    // The window's own close road first, then the main window's stop, then the view's farewell.
    EXPECT_EQ(ends,
        (std::vector<std::string> { "touch_host/stop {}", "control/stop {}", "touch_host/stop {}",
            R"(mirrorControl/remove {"deviceId":"r1"})", R"(touch_screen/stop {"device_id":"r1"})" }));
}

} // namespace
