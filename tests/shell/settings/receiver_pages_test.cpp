// The virtual devices page of the real main window, connected to a simulated receiver: what is asked of the
// receiver and how often, and what the camera switch and the camera choice send.
#include "media/render/YUVOpenGLWidget.h"
#include "platform/hub/sim/SimScript.h"
#include "screens/widgets/SwitchButton.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

namespace {

class ReceiverPages : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.hub = Hub::Sim;
        o.receivers = SimScript::defaultReceivers();
        o.interfaces = { loopbackEthernet() };
        return o;
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_NE(window(), nullptr);
        ASSERT_FALSE(simHub()->receivers().empty());
        port = simHub()->receivers().front().port;
        ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), port));
        deviceId = simHub()->receiver(port).deviceId;
        ASSERT_FALSE(deviceId.empty());
    }

    size_t count(const std::string& address, const std::string& action) const
    {
        return simHub()->receivedCount(address, action);
    }
    // Position of the first such text at or after `from`; -1 if none.
    int indexOf(const std::string& address, const std::string& action, size_t from = 0) const
    {
        const auto received = simHub()->received();
        for (size_t i = from; i < received.size(); ++i) {
            if (received[i].address == address && received[i].action == action) {
                return int(i);
            }
        }
        return -1;
    }
    SimHub::Received at(int index) const { return simHub()->received().at(size_t(index)); }
    std::string deviceIdData() const { return "{\"deviceId\":\"" + deviceId + "\"}"; }

    QWidget* currentPage() const { return find<QStackedWidget>("pages")->currentWidget(); }

    int port = 0;
    std::string deviceId;
};

TEST_F(ReceiverPages, VirtualDevicesSendsOnlyTheCheckAndTheCameraSwitchOnlyShows)
{
    const size_t before = simHub()->received().size();
    window()->showVirtualDevicesWidget();
    ASSERT_TRUE(waitUntil([&] { return count("mediapusher", "checkMediaDevice") == 1; }));
    EXPECT_EQ(currentPage(), find("virtualDevicesPage"));
    const int check = indexOf("mediapusher", "checkMediaDevice", before);
    EXPECT_TRUE(at(check).wrapped);
    EXPECT_EQ(at(check).data, deviceIdData());
    // A second call while there asks nothing more.
    window()->showVirtualDevicesWidget();
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    EXPECT_EQ(count("mediapusher", "checkMediaDevice"), 1u);

    // The receiver's lists are not shown: the camera list stays empty, so the camera switch only shows.
    auto* cameraSwitch = find<SwitchButton>("cameraSwitch");
    auto* preview = find<YUVOpenGLWidget>("cameraPreview");
    auto* cameras = find<QComboBox>("cameraList");
    ASSERT_TRUE(cameraSwitch && preview && cameras);
    EXPECT_EQ(cameras->count(), 0);
    const size_t sent = simHub()->received().size();
    // The switch takes no click while its knob still slides: a user clicks again.
    const auto turn = [&](bool on) {
        return waitUntil([&] {
            if (cameraSwitch->GetStatus() != on) {
                click(cameraSwitch);
            }
            return cameraSwitch->GetStatus() == on;
        });
    };
    ASSERT_TRUE(turn(true));
    ASSERT_TRUE(waitUntil([&] { return preview->isVisible() && cameras->isVisible(); }));
    ASSERT_TRUE(turn(false));
    ASSERT_TRUE(waitUntil([&] { return !preview->isVisible() && !cameras->isVisible(); }));
    EXPECT_FALSE(preview->isPlaying());
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    EXPECT_EQ(simHub()->received().size(), sent);
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(ReceiverPages, CameraChoiceAsksForThatCameraOnlyWhileTheSwitchIsOn)
{
    window()->showVirtualDevicesWidget();
    ASSERT_TRUE(waitUntil([&] { return count("mediapusher", "checkMediaDevice") == 1; }));
    auto* cameraSwitch = find<SwitchButton>("cameraSwitch");
    auto* cameras = find<QComboBox>("cameraList");
    ASSERT_TRUE(cameraSwitch && cameras);
    // Nothing fills the list from the receiver's answer; the test does, to reach the choice.
    cameras->addItem("Cam A");
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    EXPECT_EQ(count("mediapusher", "invite_pusher"), 0u);

    click(cameraSwitch);
    ASSERT_TRUE(waitUntil([&] { return count("mediapusher", "invite_pusher") == 1; }));
    cameras->addItem("Cam B");
    cameras->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return count("mediapusher", "invite_pusher") == 2; }));
    const auto received = simHub()->received();
    std::vector<std::string> invites;
    for (const SimHub::Received& text : received) {
        if (text.address == "mediapusher" && text.action == "invite_pusher") {
            EXPECT_TRUE(text.wrapped);
            invites.push_back(text.data.substr(0, text.data.find(",\"type\"")));
        }
    }
    EXPECT_EQ(invites,
        std::vector<std::string>({ R"({"asource":"mic","vsource":"camera","cameraName":"","microphoneName":"")",
            R"({"asource":"mic","vsource":"camera","cameraName":"Cam B","microphoneName":"")" }));
    EXPECT_EQ(closeAndShutDown(), 0);
}

} // namespace
