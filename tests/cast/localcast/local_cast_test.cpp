/*
 * Checks the localcast module of the server's hub in both directions. Parameterised inbound cases
 * deliver texts and compare what one recording listener logs. An outbound case calls
 * requestLocalRere and compares the exact texts sent. The listener is attached once per process,
 * so every inbound case reads the same log.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/localcast/ZkLocalRereManager.h"
#include "support/Envelope.h"
#include "support/InboundCase.h"
#include "support/OutboundCase.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Turns each view verdict into a fixed string in the shared log, so cases can compare plain text.
class RecordingViewListener : public IZkLocalRereListener
{
public:
    explicit RecordingViewListener(CallLog& log)
        : log_(log)
    {
    }
    void onCanView() override { log_.add("can view"); }
    void onCannotView() override { log_.add("cannot view"); }

private:
    // Held by reference, so the log must outlive the listener; the static log in viewLog does.
    CallLog& log_;
};

std::shared_ptr<ZkLocalRereManager> localCast()
{
    // Called only for its effect, so the hub server is in place before the singleton's manager is
    // fetched.
    TestHub::server();
    return DiZazaDuviri::getInstance()->getZkLocalRereManager();
}

CallLog& viewLog()
{
    static CallLog log;
    static std::once_flag once;
    // call_once keeps the listener from being added twice, which would log every verdict twice.
    std::call_once(once, [] { localCast()->addLocalRereListener(std::make_shared<RecordingViewListener>(log)); });
    return log;
}

// Called as localcast(action, data), it builds an inbound text for this module.
const Envelope localcast("localcast");

class LocalCastInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(LocalCastInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(viewLog());
}

// A numeric result above zero gives "can view", and zero or below gives "cannot view". For
// example, 5 allows and -1 refuses. A missing, boolean or string result, or an unknown action,
// logs nothing.
INSTANTIATE_TEST_SUITE_P(Localcast, LocalCastInbound,
    testing::Values(InboundCase { "Allowed", localcast("onResponse", R"({"result":1})"), { "can view" } },
        InboundCase { "AnyPositiveAllows", localcast("onResponse", R"({"result":5})"), { "can view" } },
        InboundCase { "ZeroRefuses", localcast("onResponse", R"({"result":0})"), { "cannot view" } },
        InboundCase { "NegativeRefuses", localcast("onResponse", R"({"result":-1})"), { "cannot view" } },
        InboundCase { "WithoutResult", localcast("onResponse", R"({})"), {} },
        InboundCase { "ResultAsFlag", localcast("onResponse", R"({"result":true})"), {} },
        InboundCase { "ResultAsText", localcast("onResponse", R"({"result":"1"})"), {} },
        InboundCase { "UnknownAction", localcast("request", R"({"deviceId":"d1"})"), {} }),
    InboundCase::testName);

class LocalCastOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(LocalCastOutbound, SendsExactlyTheTexts)
{
    GetParam().check();
}

// The receiver's id stands both in the wrapper's "to" and in the inner data.
INSTANTIATE_TEST_SUITE_P(Localcast, LocalCastOutbound,
    testing::Values(OutboundCase { "Request", [] { localCast()->requestLocalRere("d1"); },
        { SentTexts::wrapped("d1", R"({"address":"localcast","action":"request","data":{"deviceId":"d1"}})") } }),
    OutboundCase::testName);

} // namespace
