/*
 * Checks how DLNA texts reach the renderer listeners registered with the server's DLNAManager, and
 * that release drops those listeners. The inbound cases share one recording renderer, added to the
 * server's manager once per process. Each case names its text and the lines the renderer must log;
 * a trailing false marks a text that goes on to later processors. Action names match
 * case-sensitively, and the address must be exactly DLNA.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/dlna/DLNAManager.h"
#include "support/InboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Logs each renderer callback as one line; onReserved is logged as well, so the StopNeverReserved
// case can show that Stop triggers only the stop line.
class RecordingRenderer : public DLNAListener
{
public:
    explicit RecordingRenderer(CallLog& log)
        : log_(log)
    {
    }
    void onSetAVTransportURI(const std::string& uri, const std::string& contentFormat) override
    {
        log_.add("uri " + uri + "|" + contentFormat);
    }
    void onPlay() override { log_.add("play"); }
    void onPause() override { log_.add("pause"); }
    void onReserved() override { log_.add("reserved"); }
    void onStop() override { log_.add("stop"); }
    void onSeek(const std::string& target) override { log_.add("seek " + target); }

private:
    CallLog& log_;
};

CallLog& serverLog()
{
    static CallLog log;
    static std::once_flag once;
    std::call_once(once, [] {
        // The server is started first so that its DLNA manager exists before the renderer is
        // added.
        TestHub::server();
        DiZazaDuviri::getInstance()->getDLNAManager()->addDLNAListener(std::make_shared<RecordingRenderer>(log));
    });
    return log;
}

std::string dlna(const std::string& action, const std::string& data)
{
    // Splices data in raw, so the data argument must already be a JSON value.
    return R"({"address":"DLNA","action":")" + action + R"(","data":)" + data + "}";
}

class DLNAInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(DLNAInbound, ReachesTheRenderersAsGiven)
{
    GetParam().check(serverLog());
}

INSTANTIATE_TEST_SUITE_P(DLNA, DLNAInbound,
    testing::Values(
        InboundCase { "SetUri", dlna("SetAVTransportURI", R"({"uri":"http://h/v.mp4","contentFormat":"video/mp4"})"),
            { "uri http://h/v.mp4|video/mp4" } },
        InboundCase { "SetUriWithoutContentFormatGoesOn", dlna("SetAVTransportURI", R"({"uri":"u"})"), {}, false },
        InboundCase { "SetUriWithoutUriGoesOn", dlna("SetAVTransportURI", R"({"contentFormat":"f"})"), {}, false },
        InboundCase { "SetUriWithUriAsNumber", dlna("SetAVTransportURI", R"({"uri":1,"contentFormat":"f"})"), {} },
        InboundCase { "Play", dlna("Play", "{}"), { "play" } },
        InboundCase { "Pause", dlna("Pause", "{}"), { "pause" } },
        InboundCase { "StopNeverReserved", dlna("Stop", "{}"), { "stop" } },
        InboundCase { "Seek", dlna("Seek", R"({"target":"00:01:30"})"), { "seek 00:01:30" } },
        InboundCase { "SeekWithoutTarget", dlna("Seek", "{}"), {} },
        InboundCase { "LowerCasePlay", dlna("play", "{}"), {} },
        InboundCase { "OtherModule", R"({"address":"dlna","action":"Play","data":{}})", {}, false }),
    InboundCase::testName);

// Uses a private manager: the play before release is logged and the play after it is not, which
// shows that release empties the listener list.
TEST(DLNA, ReleaseDropsTheRenderers)
{
    CallLog log;
    auto manager = std::make_shared<DLNAManager>();
    manager->addDLNAListener(std::make_shared<RecordingRenderer>(log));
    manager->onPlay();
    manager->release();
    manager->onPlay();
    EXPECT_EQ(log.take(), std::vector<std::string> { "play" });
}

} // namespace
