// The consent calls of the mirror button: logged texts, probe handling and the short-lived announcement.
#include "services/MacPermissionBridge.h"
#include "support/FakePermissionPlatform.h"
#include "support/LogCapture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using State = IPermissionPlatform::ProbeState;

// Fixture that installs a fresh fake platform before each test and removes it afterwards, so each
// static MacPermissionBridge call in a test reads the fields that test set on the fake.
class PermissionBridgeTest : public testing::Test
{
protected:
    // install returns the shared fake that the bridge talks to; tests set its fields before
    // calling the bridge and read its counters afterwards.
    void SetUp() override { fake = FakePermissionPlatform::install(); }
    void TearDown() override { FakePermissionPlatform::uninstall(); }

    // The debug records written during the call, each followed by a line feed.
    template <typename Call> std::string printed(Call call)
    {
        // The capture only exists while this helper runs, so records from setup or earlier calls
        // are left out; a call that logs nothing yields an empty string, which the status-9
        // microphone case relies on.
        LogCapture debug(QtDebugMsg);
        call();
        std::string text;
        for (const std::string& record : debug.take()) {
            text += record + "\n";
        }
        return text;
    }

    std::shared_ptr<FakePermissionPlatform> fake;
};

// The same request is made twice with the fake flipped in between; both the returned bool and the
// logged suffix follow screenAllowed.
TEST_F(PermissionBridgeTest, ScreenRecordingAnswerIsLoggedAndReturned)
{
    fake->screenAllowed = true;
    bool granted = false;
    EXPECT_EQ(
        printed([&] { granted = MacPermissionBridge::requestScreenRecordingPermission(); }), "请求录屏权限: 成功\n");
    EXPECT_TRUE(granted);

    fake->screenAllowed = false;
    EXPECT_EQ(
        printed([&] { granted = MacPermissionBridge::requestScreenRecordingPermission(); }), "请求录屏权限: 失败\n");
    EXPECT_FALSE(granted);
    // The query after a refused request also reports false; it runs outside printed, so whatever
    // it logs is not checked.
    EXPECT_FALSE(MacPermissionBridge::hasScreenRecordingPermission());
    // Both requests reach the fake, so a granted first answer does not stop the second request
    // from going to the platform.
    EXPECT_EQ(fake->screenRequests(), 2);
}

// One row of the microphone table: the status the fake reports, the answer it gives if asked, and
// the exact debug text expected, line feeds included.
struct MicrophoneCase
{
    int status;
    bool answer;
    const char* text;
};

// Names each parameterized case by status and answer in test output instead of dumping the
// struct's bytes.
void PrintTo(const MicrophoneCase& c, std::ostream* out)
{
    *out << "status " << c.status << (c.answer ? ", grants" : ", refuses");
}

class Microphone : public PermissionBridgeTest, public testing::WithParamInterface<MicrophoneCase>
{
};

// The status alone picks the logged text, and getMicAuthorizationStatus hands the fake's status
// back unchanged.
TEST_P(Microphone, LogsByStatus)
{
    fake->microphoneAuthorization = GetParam().status;
    fake->microphoneAnswer = GetParam().answer;
    EXPECT_EQ(printed([] { MacPermissionBridge::checkMicrophonePermission(); }), GetParam().text);
    EXPECT_EQ(MacPermissionBridge::getMicAuthorizationStatus(), GetParam().status);
}

// Only status 0 asks for access, giving two lines with the second following the answer; statuses 1
// and 2 share one text; 3 logs one line; 9, outside these, logs nothing.
INSTANTIATE_TEST_SUITE_P(Statuses, Microphone,
    testing::Values(MicrophoneCase { 0, true, "麦克风权限未决定 - 请求访问\n麦克风访问: 授予\n" },
        MicrophoneCase { 0, false, "麦克风权限未决定 - 请求访问\n麦克风访问: 拒绝\n" },
        MicrophoneCase { 1, true, "麦克风访问被拒绝或受限\n" }, MicrophoneCase { 2, true, "麦克风访问被拒绝或受限\n" },
        MicrophoneCase { 3, true, "麦克风权限已授予\n" }, MicrophoneCase { 9, true, "" }));

TEST_F(PermissionBridgeTest, CameraStatusPassesThrough)
{
    // The bridge returns the platform state as a plain int, and Denied is expected to come out as
    // 2.
    fake->cameraAuthorization = IPermissionPlatform::Denied;
    EXPECT_EQ(MacPermissionBridge::getCameraAuthorizationStatus(), 2);
}

// A connection state for the fake to report on the probe, and how many cancels that report should
// cause.
struct ProbeCase
{
    State state;
    int cancels;
};

void PrintTo(const ProbeCase& c, std::ostream* out)
{
    *out << "state " << int(c.state);
}

class LocalNetworkProbe : public PermissionBridgeTest, public testing::WithParamInterface<ProbeCase>
{
};

// The request opens probe 1 to a fixed LAN host and port; after the fake reports the state,
// Waiting leaves the probe open and every other listed state cancels it exactly once.
TEST_P(LocalNetworkProbe, EveryStateButWaitingCancels)
{
    MacPermissionBridge::requestLocalNetworkPermission();
    const FakePermissionPlatform::Probe probe = fake->probe(1);
    EXPECT_EQ(probe.host, "192.168.1.1");
    EXPECT_EQ(probe.port, "9000");

    fake->report(1, GetParam().state);
    EXPECT_EQ(fake->probe(1).cancels, GetParam().cancels);
}

INSTANTIATE_TEST_SUITE_P(States, LocalNetworkProbe,
    testing::Values(ProbeCase { State::Waiting, 0 }, ProbeCase { State::Invalid, 1 }, ProbeCase { State::Preparing, 1 },
        ProbeCase { State::Ready, 1 }, ProbeCase { State::Failed, 1 }, ProbeCase { State::Cancelled, 1 }));

// Each call registers a new service even while the previous one is still announced; the test then
// waits up to the lifetime plus a 5000 ms margin for both to be withdrawn.
TEST_F(PermissionBridgeTest, EachPressAnnouncesAgainAndEveryAnnouncementIsWithdrawn)
{
    MacPermissionBridge::startBonjourBroadcast();
    // qWait(0) runs pending events once, so work queued by the first call is handled before the
    // second call starts.
    QTest::qWait(0);
    MacPermissionBridge::startBonjourBroadcast();

    auto services = fake->services();
    ASSERT_EQ(services.size(), 2u);
    for (const auto& service : services) {
        EXPECT_EQ(service.name, "LocalNetworkPermissionHelper");
        EXPECT_EQ(service.type, "_http._tcp");
        EXPECT_EQ(service.port, 8080);
        EXPECT_FALSE(service.withdrawn);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            services = fake->services();
            return services[0].withdrawn && services[1].withdrawn;
        },
        MacPermissionBridge::kServiceLifetimeMs + 5000));
}

TEST_F(PermissionBridgeTest, FailedAnnouncementIsNotRetried)
{
    // The fake fails registration with this error, and the services list is still empty right
    // after the call.
    fake->registrationError = -65537;
    MacPermissionBridge::startBonjourBroadcast();
    EXPECT_TRUE(fake->services().empty());
}

} // namespace
