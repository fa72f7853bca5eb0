/*
 * Tests the SSIDManager held by the server. A "ssid_gen" text with action "onDecode" and a string
 * "ip" in an object reaches every decode listener with that text unchanged; any other shape or
 * action reaches none. Decoding sends a "decode" text carrying ip_local and ssid.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/ssid/SSIDManager.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

class RecordingDecodeListener : public ISSIDOnDecodeListener
{
public:
    explicit RecordingDecodeListener(CallLog& log)
        : log_(log)
    {
    }
    void onDecode(const std::string& ip) override { log_.add("decoded " + ip); }

private:
    CallLog& log_;
};

std::shared_ptr<SSIDManager> codes()
{
    // Sets up the server before the manager is read from it.
    TestHub::server();
    return DiZazaDuviri::getInstance()->getSSIDManager();
}

CallLog& decodeLog()
{
    static CallLog log;
    static std::once_flag once;
    // Under call_once the recording listener is added once, however many tests ask for the log.
    std::call_once(once, [] { codes()->addSSIDOnDecodeListener(std::make_shared<RecordingDecodeListener>(log)); });
    return log;
}

const Envelope ssidGen("ssid_gen");

class DecodeInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(DecodeInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(decodeLog());
}

INSTANTIATE_TEST_SUITE_P(SsidGen, DecodeInbound,
    testing::Values(
        InboundCase { "Decoded", ssidGen("onDecode", R"({"ip":"192.168.1.20"})"), { "decoded 192.168.1.20" } },
        InboundCase {
            "DecodedTextPassedUnchanged", ssidGen("onDecode", R"({"ip":" 10.0.0.7\n"})"), { "decoded  10.0.0.7\n" } },
        InboundCase { "WithoutIp", ssidGen("onDecode", R"({})"), {} },
        InboundCase { "IpAsNumber", ssidGen("onDecode", R"({"ip":3232235796})"), {} },
        InboundCase { "DataNotAnObject", ssidGen("onDecode", R"("192.168.1.20")"), {} },
        InboundCase { "UnknownAction", ssidGen("decode", R"({"ip":"192.168.1.20"})"), {} }),
    InboundCase::testName);

TEST(SsidGen, EveryAnswerReachesTheListeners)
{
    auto& log = decodeLog();
    // Clears lines left by earlier cases, so only this test's two deliveries are compared.
    log.take();
    TestHub::deliver(ssidGen("onDecode", R"({"ip":"192.168.1.20"})"));
    TestHub::deliver(ssidGen("onDecode", R"({"ip":"192.168.1.20"})"));
    // Two identical answers give two lines, so repeats are passed on, not merged.
    EXPECT_EQ(log.take(), (std::vector<std::string> { "decoded 192.168.1.20", "decoded 192.168.1.20" }));
}

class DecodeOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(DecodeOutbound, SendsExactlyTheTexts)
{
    GetParam().check();
}

// The local address stands first although the code is the first argument.
INSTANTIATE_TEST_SUITE_P(SsidGen, DecodeOutbound,
    testing::Values(OutboundCase { "LocalAddressBeforeCode", [] { codes()->SSIDDecode("QWERTY", "192.168.1.5"); },
        { R"({"address":"ssid_gen","action":"decode","data":{"ip_local":"192.168.1.5","ssid":"QWERTY"}})" } }),
    OutboundCase::testName);

} // namespace
