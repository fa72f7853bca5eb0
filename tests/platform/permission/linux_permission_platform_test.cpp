// The X consent answers and the environment variables that force the refused ones.
#include "platform/permission/linux/LinuxPermissionPlatform.h"
#include "support/CaseLabel.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using Platform = LinuxPermissionPlatform;

// Sets (or, with nullptr, clears) the program's variables for one test.
class Environment
{
public:
    void set(const char* name, const char* value)
    {
        m_standIns.push_back(std::make_unique<StandIn>(name, value ? std::optional<std::string>(value) : std::nullopt));
    }
    // Last set, first put back.
    ~Environment()
    {
        while (!m_standIns.empty()) {
            m_standIns.pop_back();
        }
    }

private:
    std::vector<std::unique_ptr<StandIn>> m_standIns;
};

struct ScreenCase
{
    const char* label;
    const char* forced;
    const char* display; // nullptr: the test server's
    bool allowed;
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.label;
}

class ScreenCapture : public testing::TestWithParam<ScreenCase>
{
};

TEST_P(ScreenCapture, AllowedWhenTheDisplayOpens)
{
    if (!GetParam().display && qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs the test X server";
    }
    Environment environment;
    environment.set(Platform::kScreenCaptureVariable, GetParam().forced);
    if (GetParam().display) {
        environment.set("DISPLAY", GetParam().display);
    }
    Platform platform;
    EXPECT_EQ(platform.screenCaptureAllowed(), GetParam().allowed);
    EXPECT_EQ(platform.requestScreenCapture(), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenCapture,
    testing::Values(ScreenCase { "test_server", nullptr, nullptr, true },
        ScreenCase { "no_server", nullptr, ":65000", false }, ScreenCase { "forced_denied", "denied", nullptr, false },
        ScreenCase { "forced_granted", "granted", ":65000", true },
        ScreenCase { "unknown_value_ignored", "maybe", ":65000", false }),
    CaseLabel());

struct StatusCase
{
    const char* value;
    int status;
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << (c.value ? c.value : "unset");
}

class Authorization : public testing::TestWithParam<StatusCase>
{
};

TEST_P(Authorization, MicrophoneAndCameraStatus)
{
    Environment environment;
    environment.set(Platform::kMicrophoneStatusVariable, GetParam().value);
    environment.set(Platform::kCameraStatusVariable, GetParam().value);
    Platform platform;
    EXPECT_EQ(platform.microphoneStatus(), GetParam().status);
    EXPECT_EQ(platform.cameraStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Values, Authorization,
    testing::Values(StatusCase { nullptr, 3 }, StatusCase { "0", 0 }, StatusCase { "1", 1 }, StatusCase { "2", 2 },
        StatusCase { "3", 3 }, StatusCase { "7", 3 }, StatusCase { "denied", 3 }));

TEST(MicrophoneRequest, GrantedUnlessForcedOtherwise)
{
    Environment environment;
    environment.set(Platform::kMicrophoneAnswerVariable, nullptr);
    Platform platform;
    int answers = 0;
    bool granted = false;
    platform.requestMicrophoneAccess([&](bool answer) {
        ++answers;
        granted = answer;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(granted);

    environment.set(Platform::kMicrophoneAnswerVariable, "denied");
    platform.requestMicrophoneAccess([&](bool answer) { granted = answer; });
    EXPECT_FALSE(granted);
}

TEST(LocalNetwork, NothingToProvokeHere)
{
    Platform platform;
    int calls = 0;
    const int probe = platform.startLocalNetworkProbe("192.168.1.1", "9000", [&](int, auto) { ++calls; });
    platform.cancelLocalNetworkProbe(probe);
    int handle = 0;
    EXPECT_EQ(platform.registerService("LocalNetworkPermissionHelper", "_http._tcp", 8080, &handle), 0);
    EXPECT_NE(handle, 0);
    EXPECT_NE(handle, probe);
    platform.unregisterService(handle);
    EXPECT_EQ(calls, 0);
}

} // namespace
