#pragma once

// The connect page on the recording hub, as a user meets it: this computer at 192.168.1.7 named "MyPC", a
// fresh saved-receivers file, a loopback join-code service and a stand-in nmcli. Waits are long unless a
// test shortens them.
#include "media/MediaResources.h"
#include "platform/PlatformLayer.h"
#include "platform/ProgramEnvironment.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/SearchLineEdit.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "support/Envelope.h"
#include "support/FakeNetworkInfo.h"
#include "support/LoopbackHttpServer.h"
#include "support/SentTexts.h"
#include "support/StubNmcli.h"
#include "support/TempConfigHome.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

// These widgets draw without OpenGL. Without the X server's GL integration no Mesa driver is loaded and
// unloaded again, whose one-time allocations the leak checker cannot trace back to it. Set before any window.
[[maybe_unused]] static const bool noGlIntegration = [] {
    // The lambda runs during static initialisation of every file that includes this header, before
    // main and so before the application exists; a second run only sets the same value again.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}();

namespace connectpage {

// kWaitMs bounds each waitUntil and is the slack added in letTimersRun; kLongMs (600000 ms) is set
// as the connect timeout and the hotspot settle time so neither fires during a test unless the
// test lowers it.
constexpr int kWaitMs = 5000;
constexpr int kLongMs = 600000;
// Each is called as (action, data JSON) to build a hub message for that address, as created,
// connectorEvent and description show.
const Envelope zktclient("zktclient");
const Envelope device("device");
const Envelope ssidGen("ssid_gen");

// The saved-receivers store is a process-wide singleton: its folder is chosen once.
class ConfigHomeEnvironment : public testing::Environment
{
public:
    // One home spans the whole run because the singleton keeps the folder it chose first; per
    // test, SetUp only clears the saved devices.
    void SetUp() override { m_home = std::make_unique<TempConfigHome>(); }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<TempConfigHome> m_home;
};

// Returns false if the condition is still false after kWaitMs; callers wrap it in ASSERT or
// EXPECT.
inline bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// Lets every timer due within `ms` run.
inline bool letTimersRun(int ms)
{
    // Queues its own single-shot at `ms` and waits for it, so timers due earlier have had their
    // turn by then; letTimersRun(1500) waits at most 6500 ms and returns false if the marker never
    // fires.
    bool fired = false;
    QTimer::singleShot(ms, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, ms + kWaitMs);
}

// Only a visible button with exactly this text matches; a null window or no match gives nullptr.
inline QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    if (!window) {
        return nullptr;
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

class ConnectPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MediaResources::ensureLoaded();
        TestHub::server();
        network = FakeNetworkInfo::install();
        network->setInterfaces({ FakeNetworkInfo::interface("wlan0", QNetworkInterface::Wifi, { "192.168.1.7" }) });
        // The saved-devices file is shared by every test, so clearing it here gives each test an
        // empty My Devices list.
        ConfigManager::instance()->clearDevices();
        // The service must be listening before its base URL, url(""), is published to the page.
        ASSERT_TRUE(joinService.start());
        ProgramEnvironment::standIn("OSTREVA_JOIN_URL", joinService.url("").toString().toStdString());
        openPage();
    }

    void TearDown() override
    {
        // The page goes first, while the variable and the fake network it may still read are in
        // place.
        page.reset();
        ProgramEnvironment::withdraw("OSTREVA_JOIN_URL");
        FakeNetworkInfo::uninstall();
    }

    void openPage()
    {
        // May run again in the middle of a test (after a device is saved); the old page is
        // destroyed and `heard` cleared so only the new page's signals are recorded.
        page.reset();
        heard.clear();
        page = std::make_unique<ConnectDeviceWidget>(nullptr, "HomeNet", "MyPC");
        page->setConnectTimeoutMs(kLongMs);
        page->setHotspotSettleMs(kLongMs);
        ConnectDeviceWidget* p = page.get();
        // Each signal becomes one string; a failure with an empty id is recorded as "failed()".
        QObject::connect(p, &ConnectDeviceWidget::signOnConnected,
            [this](std::string name) { heard.push_back("connected(" + name + ")"); });
        QObject::connect(p, &ConnectDeviceWidget::emitDeviceConnectFailed,
            [this](std::string id) { heard.push_back("failed(" + id + ")"); });
        QObject::connect(p, &ConnectDeviceWidget::signOnDisConnected, [this] { heard.push_back("disconnected"); });
        QObject::connect(p, &ConnectDeviceWidget::aboutToConnectHotspot, [this] { heard.push_back("hotspot?"); });
        QObject::connect(p, &ConnectDeviceWidget::hotspotConnectionFinished,
            [this](bool joined) { heard.push_back(joined ? "hotspot(true)" : "hotspot(false)"); });
        // The window is shown, exposed and made active so key clicks reach the entry field.
        p->move(200, 100);
        p->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
        QApplication::setActiveWindow(p);
    }

    // Typed into the entry field and confirmed with Return.
    void type(const QString& text)
    {
        // Clearing first makes each call start from an empty field, and the final Return submits
        // the text.
        page->entryField()->clear();
        for (const QChar c : text) {
            // QTest types only ASCII itself; other characters arrive as key events carrying their text.
            if (c.unicode() < 0x80) {
                QTest::keyClick(page->entryField(), c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, page->entryField(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        QTest::keyClick(page->entryField(), Qt::Key_Return);
    }

    // A text from the hub, and the page's queued reaction to it.
    static void hubSays(const std::string& text)
    {
        TestHub::deliver(text);
        // Delivers the events the hub posted, so the page has reacted by the time the test checks
        // it.
        QCoreApplication::sendPostedEvents();
    }

    std::string connectText(const std::string& url, int port) const
    {
        return R"({"address":"zktclient","action":"connect","data":{"id":")" + page->connectorId() + R"(","url":")"
            + url + R"(","port":)" + std::to_string(port) + "}}";
    }
    std::string disconnectText() const
    {
        return R"({"address":"zktclient","action":"disconnect","data":{"id":")" + page->connectorId() + R"("}})";
    }
    static std::string describeText(const std::string& deviceId)
    {
        return SentTexts::wrapped(deviceId, R"({"address":"device","action":"getdescription","data":{}})");
    }
    std::string created(const std::string& deviceId) const
    {
        return zktclient("createSuccess", R"({"id":")" + page->connectorId() + R"(","deviceId":")" + deviceId + "\"}");
    }
    std::string connectorEvent(const std::string& action) const
    {
        return zktclient(action, R"({"id":")" + page->connectorId() + "\"}");
    }
    static std::string description(const std::string& name, const std::string& ip, const std::string& sn)
    {
        return device(
            "ongetdescription", R"({"name":")" + name + R"(","ip":")" + ip + R"(","port":9000,"sn":")" + sn + "\"}");
    }

    // False when no wait box has been created yet, as well as when it is hidden.
    bool boxShown() const { return page->waitBox() && page->waitBox()->isVisible(); }
    // rfind(prefix, 0) == 0 is a starts-with test: count("failed") matches "failed()" and
    // "failed(x)", and count("hotspot(") skips "hotspot?".
    int count(const std::string& prefix) const
    {
        return int(
            std::count_if(heard.begin(), heard.end(), [&](const std::string& h) { return h.rfind(prefix, 0) == 0; }));
    }
    // The quote before the action name keeps "connect" from matching "disconnect", so a disconnect
    // sent after an attempt does not count as a connect.
    static bool anyAction(const std::vector<std::string>& texts, const std::string& action)
    {
        return std::any_of(texts.begin(), texts.end(),
            [&](const std::string& t) { return t.find("\"action\":\"" + action + "\"") != std::string::npos; });
    }

    // `network` holds the fake network installed for the test; `heard` holds the page's signals in
    // the order they arrived.
    std::shared_ptr<FakeNetworkInfo> network;
    LoopbackHttpServer joinService;
    std::unique_ptr<ConnectDeviceWidget> page;
    std::vector<std::string> heard;
};

} // namespace connectpage
