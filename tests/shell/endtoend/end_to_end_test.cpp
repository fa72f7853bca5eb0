// The whole program on simulated receivers: what a user sees at start, what the receivers' side heard, and what
// is left once the title bar's close has ended the run.
#include "cast/core/DiZazaDuviri.h"
#include "shell/adaptors/deviceSearchedListener.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QHostInfo>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QThread>
#include <set>

namespace {

// Runs the whole shell against simulated receivers on loopback and checks it from start to
// shut-down. The fixture leaves the start to the test, which first notes how many messages the hub
// already holds, so only messages sent after the start are compared. The test then listens for
// search results and checks the first screen. It checks, in order, the steps the hub heard, and
// that every search result arrived on the main thread. After closing, it checks the stop message,
// the saved settings and that the backend's managers are gone.
class EndToEnd : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o = simOnLoopback();
        // Not started in SetUp, so the hub's message count can be read before the shell sends
        // anything.
        o.startInSetUp = false;
        return o;
    }
};

TEST_F(EndToEnd, StartsOnSimulatedReceiversAndClosesFromTheTitleBar)
{
    // Held past the shut-down, which stops the backend.
    const std::shared_ptr<SimHub> sim = simHub();
    // Messages already held are skipped: with 2 there, indices 2 to 11 are compared against the
    // ten start steps.
    const size_t receivedBefore = sim->received().size();
    ASSERT_TRUE(startShell());
    std::set<std::string> searched;
    bool offMainThread = false;
    QObject::connect(
        window()->searchedListener().get(), &deviceSearchedListener::onSearched, window(), [&](SearchedDevice device) {
            // Latches true once any delivery runs outside the application's thread.
            offMainThread = offMainThread || QThread::currentThread() != qApp->thread();
            searched.insert(device.name);
        });
    ASSERT_TRUE(waitExposed());

    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window()->size(), QSize(800, 600));
    EXPECT_TRUE(find("titleBar")->isVisible());
    QStringList shown;
    // Hidden or textless buttons are left out, so only labelled, visible entries are compared.
    for (auto* button : find("leftBar")->findChildren<QPushButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            shown << button->text();
        }
    }
    EXPECT_EQ(shown, QStringList { "Connect" });
    EXPECT_EQ(find<QStackedWidget>("pages")->currentWidget(), find("connectPage"));

    using Step = std::pair<std::string, std::string>;
    const std::vector<Step> startSteps
        = { { "zktserver", "config" }, { "airplay", "config" }, { "mirracast", "config" }, { "device", "initCrashPad" },
              { "airplay", "config" }, { "mirracast", "config" }, { "mdns", "search" }, { "touch_host", "config" },
              { "control_permissions", "config" }, { "touch_host", "start" } };
    // More messages may follow; only the first ten after the start are compared, in order.
    ASSERT_TRUE(sim->waitUntil([&] { return sim->received().size() >= receivedBefore + startSteps.size(); }, kWaitMs));
    std::vector<Step> heard;
    const auto received = sim->received();
    for (size_t i = receivedBefore; i < receivedBefore + startSteps.size(); ++i) {
        heard.emplace_back(received[i].address, received[i].action);
    }
    EXPECT_EQ(heard, startSteps);
    EXPECT_TRUE(sim->touchReceptionOn());

    // Both simulated receivers must be reported before shutting down.
    ASSERT_TRUE(waitUntil([&] { return searched.count("Sim Board") && searched.count("Sim Box"); }));
    EXPECT_FALSE(offMainThread);

    EXPECT_EQ(closeAndShutDown(), 0);

    EXPECT_GE(sim->receivedCount("touch_host", "stop"), 1U);
    EXPECT_FALSE(sim->touchReceptionOn());
    QSettings saved(settingInfoPath(), QSettings::IniFormat);
    // The saved name is the host name cut to at most 16 characters.
    EXPECT_EQ(saved.value("DeviceName").toString(), QHostInfo::localHostName().left(16));
    EXPECT_EQ(saved.value("Language").toInt(), 0);
    EXPECT_TRUE(saved.contains("Invitation"));

    DiZazaDuviri* hub = DiZazaDuviri::getInstance();
    // Each manager getter on the singleton returns null once shut down.
    EXPECT_EQ(hub->getDeviceManager(), nullptr);
    EXPECT_EQ(hub->getZkClientSearcher(), nullptr);
    EXPECT_EQ(hub->getMediaSourceManager(), nullptr);
    EXPECT_EQ(hub->getRemoteControlManager(), nullptr);
    EXPECT_EQ(hub->getZkEngageManager(), nullptr);
    EXPECT_TRUE(sim->media().sources().empty());
    EXPECT_TRUE(sim->startedSources().empty());
}

} // namespace
