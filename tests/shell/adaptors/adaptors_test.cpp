// The listener adaptors: hub-thread callbacks become signals delivered on the main thread, with their own copies
// of the arguments; the invitation answer is printed and sent.
#include "cast/mediasink/MediaSink_PC.h"
#include "shell/adaptors/DeviceListener.h"
#include "shell/adaptors/LocalRereListener.h"
#include "shell/adaptors/MirroRequestListener.h"
#include "shell/adaptors/MirroResponseListener.h"
#include "shell/adaptors/SSIDOnDecodeListener.h"
#include "shell/adaptors/ZkControlListener.h"
#include "shell/adaptors/ZkEngageListener.h"
#include "shell/adaptors/deviceSearchedListener.h"
#include "shell/adaptors/mediaPusherListener.h"
#include "shell/adaptors/mediaSinkListener.h"
#include "support/CaseLabel.h"
#include "support/LogCapture.h"
#include "support/SentTexts.h"
#include "support/TestHub.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Upper bound for every wait on queued deliveries, so a missing delivery fails the case after five
// seconds instead of hanging the run.
constexpr int kWaitMs = 5000;

// The render overloads turn each signal argument type into text, so that any signal's arguments
// can be compared as one string against the cases' expectations.
std::string render(bool value)
{
    return value ? "true" : "false";
}
std::string render(int value)
{
    return std::to_string(value);
}
std::string render(const std::string& value)
{
    return value;
}
std::string render(const SearchedDevice& device)
{
    return device.name + "@" + device.ip + ":" + std::to_string(device.port) + "#" + device.sn;
}
// A null sink reads "null". Otherwise the id is read through the pointer on the main thread, so
// the sink must still be alive when the receiver runs.
std::string render(const std::shared_ptr<MediaSink_PC>& sink)
{
    return sink ? "sink " + sink->getInfo().getId() : "null";
}
// Joins the rendered arguments with "|" between them. For example, ("Room 1", "dev-1") gives "Room
// 1|dev-1", and a signal without arguments gives "".
template <typename... Args> std::string renderAll(const Args&... args)
{
    std::string text;
    ((text += (text.empty() ? "" : "|") + render(args)), ...);
    return text;
}

// Every signal the adaptor's own class declares, counted as it is emitted.
class SignalCount
{
public:
    explicit SignalCount(QObject* adaptor)
    {
        const QMetaObject* meta = adaptor->metaObject();
        // Starting at methodOffset() skips QObject's and every base class's methods, so only
        // signals the adaptor's most derived class declares are counted.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal) {
                // A spy catches each emission as it happens, whichever thread emits it. The count
                // is therefore complete as soon as the callback thread has joined, before any
                // queued delivery runs.
                spies_.push_back(std::make_unique<QSignalSpy>(adaptor, meta->method(i)));
            }
        }
    }
    int total() const
    {
        int sum = 0;
        for (const auto& spy : spies_) {
            sum += spy->count();
        }
        return sum;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

// `emitted` sums every adaptor signal, not just the observed one. `onMainThread` starts true and
// stays true only while each delivery runs on the application thread; with no deliveries it
// remains true.
struct Observed
{
    int emitted = 0;
    std::vector<std::string> delivered;
    bool onMainThread = true;
};

// Makes the adaptor on the main thread, runs the callback on a thread of its own, and collects what the
// receiver of `signal` got on the main thread.
template <typename Adaptor, typename... Args>
Observed observe(void (Adaptor::*signal)(Args...), const std::function<void(Adaptor&)>& callback)
{
    // Created on the main thread, so the adaptor lives there. Its emissions from the callback
    // thread are then queued to the main thread rather than delivered directly.
    auto adaptor = std::make_shared<Adaptor>();
    Observed seen;
    SignalCount count(adaptor.get());
    QObject receiver;
    // The receiver is the context object, so the lambda runs on the receiver's thread. The
    // arguments it renders are the ones the queued event carried.
    QObject::connect(adaptor.get(), signal, &receiver, [&seen](Args... args) {
        seen.delivered.push_back(renderAll(args...));
        seen.onMainThread = seen.onMainThread && QThread::currentThread() == qApp->thread();
    });
    // Joining before counting ensures every emission of the callback has already happened when
    // `emitted` is read.
    std::thread([&] { callback(*adaptor); }).join();
    seen.emitted = count.total();
    // Waits until deliveries catch up with emissions. With zero emissions it returns at once. The
    // result is ignored because the test's own comparisons report any shortfall.
    static_cast<void>(QTest::qWaitFor([&] { return int(seen.delivered.size()) >= seen.emitted; }, kWaitMs));
    // Anything queued late would show up as an extra delivery.
    QCoreApplication::processEvents();
    return seen;
}

// Calls with strings that the hub thread overwrites as soon as the call returns.
struct Scribbled
{
    // The callback overwrites these right after the call. If an adaptor queued references instead
    // of copies, the receiver would see the X's rather than these values.
    std::string a = "Room 1";
    std::string b = "dev-1";
    std::string c = "conn-1";
    std::string d = "teacher";
    void overwrite() { a = b = c = d = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"; }
};

// `expected` lists the rendered deliveries in order. Its size is also the number of signals the
// adaptor may emit in all.
struct AdaptorCase
{
    std::string label;
    std::function<Observed()> run;
    std::vector<std::string> expected;
};

void PrintTo(const AdaptorCase& c, std::ostream* out)
{
    *out << c.label;
}

class AdaptorSignals : public testing::TestWithParam<AdaptorCase>
{
};

TEST_P(AdaptorSignals, EmitOnceOnTheMainThreadWithCopiedArguments)
{
    const Observed seen = GetParam().run();
    // Because `emitted` covers every signal of the adaptor, matching the expected size also proves
    // no other signal fired alongside.
    EXPECT_EQ(seen.emitted, int(GetParam().expected.size()));
    EXPECT_EQ(seen.delivered, GetParam().expected);
    EXPECT_TRUE(seen.onMainThread);
}

// The returned pointer is the only owner, so the sink lives only as long as the signal's copies
// keep it.
std::shared_ptr<MediaSink_PC> sinkNamed(const std::string& id)
{
    MediaSinkInfo info;
    info.sinkId = id;
    return std::make_shared<MediaSink_PC>(info);
}

INSTANTIATE_TEST_SUITE_P(Adaptors, AdaptorSignals,
    testing::Values(
        AdaptorCase { "CanView",
            [] { return observe<LocalRereListener>(&LocalRereListener::signOnView, [](auto& a) { a.onCanView(); }); },
            { "true" } },
        AdaptorCase { "CannotView",
            [] {
                return observe<LocalRereListener>(&LocalRereListener::signOnView, [](auto& a) { a.onCannotView(); });
            },
            { "false" } },
        AdaptorCase { "RequestMirro",
            [] {
                return observe<MirroRequestListener>(&MirroRequestListener::signOnRequestMirro, [](auto& a) {
                    Scribbled s;
                    a.onRequestMirro(s.a, s.b, s.c);
                    s.overwrite();
                });
            },
            { "Room 1|dev-1|conn-1" } },
        AdaptorCase { "InviteMirro",
            [] {
                return observe<MirroRequestListener>(&MirroRequestListener::signOnInviteMirro, [](auto& a) {
                    Scribbled s;
                    a.onInviteMirro(s.a, s.b, s.c, s.d);
                    s.overwrite();
                });
            },
            { "Room 1|dev-1|conn-1|teacher" } },
        AdaptorCase { "CancelRequestDropsNameAndId",
            [] {
                // The expected "" means the delivered signal carries no argument: the name and id
                // given here never reach the receiver.
                return observe<MirroRequestListener>(
                    &MirroRequestListener::signOnCancelRequest, [](auto& a) { a.onCancelRequest("Room 1", "dev-1"); });
            },
            { "" } },
        AdaptorCase { "ResponseMirroGranted",
            [] {
                return observe<MirroResponseListener>(
                    &MirroResponseListener::signOnResponseMirro, [](auto& a) { a.onResponseMirro(true); });
            },
            { "true" } },
        AdaptorCase { "ResponseShareItemsRefused",
            [] {
                return observe<MirroResponseListener>(
                    &MirroResponseListener::signOnResponseShareItems, [](auto& a) { a.onResponseShareItems(false); });
            },
            { "false" } },
        AdaptorCase { "DeviceSearched",
            [] {
                return observe<deviceSearchedListener>(&deviceSearchedListener::onSearched, [](auto& a) {
                    // The name is changed after the call; the delivery must still show "Sim
                    // Board".
                    SearchedDevice device("Sim Board", "ws", "127.0.0.2", 9000, "SN-1");
                    a.onDeviceSearched(device);
                    device.name = "changed";
                });
            },
            { "Sim Board@127.0.0.2:9000#SN-1" } },
        AdaptorCase { "PusherClosed",
            [] {
                return observe<mediaPusherListener>(
                    &mediaPusherListener::signOnMediaPuserClosed, [](auto& a) { a.onMediaPusherClosed(); });
            },
            { "" } },
        AdaptorCase { "MediaDeviceLists",
            [] {
                return observe<mediaPusherListener>(&mediaPusherListener::onGetMediaDevice,
                    [](auto& a) { a.onCheckMediaDeviceResult("cam A,cam B", "mic A"); });
            },
            { "cam A,cam B|mic A" } },
        AdaptorCase { "DevicesOccupied",
            [] {
                return observe<mediaPusherListener>(&mediaPusherListener::signCurrentDevOccupied,
                    [](auto& a) { a.currentDevOccupied("cam A", "mic A"); });
            },
            { "cam A|mic A" } },
        // The hub thread lets go of the sink at once; the signal's copies keep it alive for the receiver.
        AdaptorCase { "SinkAdded",
            [] {
                return observe<mediaSinkListener>(
                    &mediaSinkListener::emitOnMediaSinkAdd, [](auto& a) { a.onMediaSinkAdd(sinkNamed("sink-1")); });
            },
            { "sink sink-1" } },
        AdaptorCase { "SinkRemoved",
            [] {
                return observe<mediaSinkListener>(&mediaSinkListener::emitOnMediaSinkRemove,
                    [](auto& a) { a.onMediaSinkRemoved(sinkNamed("sink-2")); });
            },
            { "sink sink-2" } },
        AdaptorCase { "ModeratorGranted",
            [] {
                return observe<ZkControlListener>(
                    &ZkControlListener::signOnChangeModerator, [](auto& a) { a.onModeratorGranted(); });
            },
            { "true" } },
        AdaptorCase { "ModeratorCleared",
            [] {
                return observe<ZkControlListener>(
                    &ZkControlListener::signOnChangeModerator, [](auto& a) { a.onModeratorCleared(); });
            },
            { "false" } },
        AdaptorCase { "RoomId",
            [] {
                return observe<ZkEngageListener>(
                    &ZkEngageListener::signOnGetRoomId, [](auto& a) { a.onGetRoomId("room-7"); });
            },
            { "room-7" } },
        AdaptorCase { "Description",
            [] {
                return observe<DeviceListener>(&DeviceListener::signDeviceInfo,
                    [](auto& a) { a.onGetDescription("Sim Box", "127.0.0.3", 9001, "SN-2"); });
            },
            { "Sim Box|127.0.0.3|9001|SN-2" } },
        AdaptorCase { "NeedSessionId",
            [] {
                return observe<DeviceListener>(
                    &DeviceListener::signOnNeedClientSSID, [](auto& a) { a.onNeedCheckSSID("Sim Box", "dev-2"); });
            },
            { "Sim Box|dev-2" } },
        AdaptorCase { "Decoded",
            [] {
                return observe<SSIDOnDecodeListener>(&SSIDOnDecodeListener::signOnDecode, [](auto& a) {
                    std::string ip = "127.0.0.4";
                    a.onDecode(ip);
                    // Overwriting the local after the call checks that the adaptor copied the
                    // address before returning.
                    ip = "255.255.255.255";
                });
            },
            { "127.0.0.4" } },
        // Callbacks with nothing to report: no signal of the adaptor at all.
        AdaptorCase { "PusherCreatedIsSilent",
            [] {
                // An empty expectation demands that no signal of the adaptor is emitted at all,
                // not just that the named one stays quiet.
                return observe<mediaPusherListener>(
                    &mediaPusherListener::signOnMediaPuserClosed, [](auto& a) { a.onMediaPusherCreated(nullptr); });
            },
            {} },
        AdaptorCase { "DeviceAddedIsSilent",
            [] {
                return observe<DeviceListener>(&DeviceListener::signDeviceInfo,
                    [](auto& a) { a.onDeviceAdded(Device("dev-3", 1, "Sim Box", "linux")); });
            },
            {} },
        AdaptorCase { "DeviceRemovedIsSilent",
            [] {
                return observe<DeviceListener>(&DeviceListener::signDeviceInfo,
                    [](auto& a) { a.onDeviceRemoved(Device("dev-3", 1, "Sim Box", "linux")); });
            },
            {} },
        AdaptorCase { "SearcherReleaseIsSilent",
            [] {
                // `release` is expected to emit nothing through any of the searcher adaptor's
                // signals.
                return observe<deviceSearchedListener>(
                    &deviceSearchedListener::onSearched, [](auto& a) { a.release(); });
            },
            {} }),
    CaseLabel());

struct ControlCase
{
    std::string label;
    std::string result;
    bool permitted;
};

void PrintTo(const ControlCase& c, std::ostream* out)
{
    *out << c.label;
}

class ControlAnswer : public testing::TestWithParam<ControlCase>
{
};

// Only the exact text grants control; the mode plays no part.
TEST_P(ControlAnswer, GrantedOnlyByExactOk)
{
    // Copied so the lambda's capture by reference stays valid on the callback thread.
    const ControlCase c = GetParam();
    const Observed seen = observe<ZkControlListener>(
        &ZkControlListener::signOnMirrorControlResponse, [&](auto& a) { a.onResponse(c.result, 3); });
    // Exactly one delivery, carrying true only for the permitted case.
    EXPECT_EQ(seen.delivered, std::vector<std::string> { render(c.permitted) });
}

// Only "OK" passes. Lower case, empty, a trailing blank and other words are all refused.
INSTANTIATE_TEST_SUITE_P(Adaptors, ControlAnswer,
    testing::Values(ControlCase { "Ok", "OK", true }, ControlCase { "LowerCase", "ok", false },
        ControlCase { "Empty", "", false }, ControlCase { "TrailingBlank", "OK ", false },
        ControlCase { "Refused", "REFUSE", false }),
    CaseLabel());

TEST(Adaptors, DiscoveryResultsKeepTheSearchersOrder)
{
    // All 200 results are sent from one thread. Queued events are delivered in posting order, so
    // the receiver must see rx0 to rx199 in sequence.
    constexpr int kResults = 200;
    deviceSearchedListener adaptor;
    QObject receiver;
    std::vector<std::string> names;
    QObject::connect(&adaptor, &deviceSearchedListener::onSearched, &receiver,
        [&](SearchedDevice device) { names.push_back(device.name); });
    std::thread([&] {
        for (int i = 0; i < kResults; ++i) {
            adaptor.onDeviceSearched(
                SearchedDevice("rx" + std::to_string(i), "ws", "127.0.0.2", 9000, std::to_string(i)));
        }
    }).join();
    // Fatal on timeout, because the loop below indexes `names` up to `kResults`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.size() == size_t(kResults); }, kWaitMs));
    for (int i = 0; i < kResults; ++i) {
        ASSERT_EQ(names[i], "rx" + std::to_string(i));
    }
}

struct InvitationCase
{
    std::string label;
    bool result;
    std::string from;
    std::string reason;
    std::string inner;
};

void PrintTo(const InvitationCase& c, std::ostream* out)
{
    *out << c.label;
}

class InvitationAnswer : public testing::TestWithParam<InvitationCase>
{
};

TEST_P(InvitationAnswer, LogsThenSendsTheExactText)
{
    const InvitationCase c = GetParam();
    TestHub::server();
    MirroRequestListener adaptor;
    // Collects debug-level messages while it lives; `take` returns them in order.
    LogCapture debug(QtDebugMsg);
    const auto sent
        = SentTexts::during([&] { adaptor.onInviteRequestToDevice("dev-1", c.result, "Desk", c.from, c.reason); });
    EXPECT_EQ(debug.take(), std::vector<std::string> { "got to send string::::::::::::::::" + c.inner });
    EXPECT_EQ(sent, std::vector<std::string> { SentTexts::wrapped("dev-1", c.inner) });
}

// Empty `from` and `reason` are left out of the JSON. When both are present, "reason" comes before
// "from", and "deviceName" is always last.
INSTANTIATE_TEST_SUITE_P(Adaptors, InvitationAnswer,
    testing::Values(
        InvitationCase { "AcceptedBare", true, "", "",
            R"({"address":"mirro","action":"onInviteResponse","data":{"deviceId":"dev-1","result":true,"deviceName":"Desk"}})" },
        InvitationCase { "RefusedWithFrom", false, "teacher", "",
            R"({"address":"mirro","action":"onInviteResponse","data":{"deviceId":"dev-1","result":false,"from":"teacher","deviceName":"Desk"}})" },
        InvitationCase { "ReasonAheadOfFrom", false, "teacher", "busy",
            R"({"address":"mirro","action":"onInviteResponse","data":{"deviceId":"dev-1","result":false,"reason":"busy","from":"teacher","deviceName":"Desk"}})" },
        InvitationCase { "ReasonWithoutFrom", true, "", "busy",
            R"({"address":"mirro","action":"onInviteResponse","data":{"deviceId":"dev-1","result":true,"reason":"busy","deviceName":"Desk"}})" }),
    CaseLabel());

} // namespace
