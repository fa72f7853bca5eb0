// The receiver's touches and this computer's: a receiver's move through the casting layer until X reports
// the pointer there, beside a bare XTest move; and the main thread's cost of one outgoing touch move beside a
// plain RapidJSON write of the same text.
#include "BenchRatios.h"
#include "RecordingCore.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/remotecontrol/ZkRemoteControlManager.h"
#include "collab/remote/ZkRemoteControlListener.h"
#include "collab/senders/touch/ZkRemoteControlSource.h"
#include "support/PointerProbe.h"

#include <memory>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Builds the text a receiver sends for one touch move to (x, y) with touchId 1; for example,
// touchMove(300, 200) gives ..."x":300,"y":200,"touchId":1...
std::string touchMove(int x, int y)
{
    return R"({"address":"touch_host","action":"touch_onMove","data":{"x":)" + std::to_string(x) + R"(,"y":)"
        + std::to_string(y) + R"(,"touchId":1}})";
}

// Each iteration hands one receiver text to the casting layer's bridge and spins until X reports
// the pointer at that point. The time therefore covers parsing, dispatch to the listener and the X
// move itself.
void BM_ReceiverTouchToPointer(benchmark::State& state)
{
    bench::initRecordingCoreOnce();
    const PointerProbe pointer;
    if (!pointer.ok()) {
        state.SkipWithError("no X display");
        return;
    }
    auto manager = DiZazaDuviri::getInstance()->getRemoteControlManager();
    manager->addRemoteControlListener(std::make_shared<ZkRemoteControlListener>());
    // The listener is added and receiving is started before the loop, so every text injected in
    // the loop has a listener to reach.
    manager->startReceiveRemoteData();
    // The two points are one pixel apart and used in turn. A repeated point would leave the
    // pointer already in place, and the wait below would end at once.
    const std::string texts[] = { touchMove(300, 200), touchMove(301, 201) };
    auto* bridge = DiZazaDuviriCore::getInstance();
    int i = 0;
    for (auto _ : state) {
        // Alternates 0, 1, 0, …: iteration 0 goes to (300, 200) and iteration 1 goes to (301,
        // 201).
        const int side = i++ & 1;
        bridge->onMessage(texts[side]);
        while (pointer.read().at != QPoint(300 + side, 200 + side)) { }
    }
    manager->stopReceiveRemoteData();
}
BENCHMARK(BM_ReceiverTouchToPointer);

// Anchor: the same alternating points sent straight through XTest. XSync returns once the X server
// has handled the request.
void BM_BareXTestMove(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const int side = i++ & 1;
        XTestFakeMotionEvent(display, -1, 300 + side, 200 + side, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_BareXTestMove);

// The main thread's cost of one outgoing touch move through the source, with a device id set so
// the move has a destination.
void BM_OutgoingTouchMove(benchmark::State& state)
{
    bench::initRecordingCoreOnce();
    ZkRemoteControlSource source;
    source.setDeviceId("6f1c2a9e-44b1-4c55-9a57-1f7e3e8c0b21");
    for (auto _ : state) {
        source.onTouchMove(RemoteMouseEvent(1, 958.5f, 540.0f));
    }
}
BENCHMARK(BM_OutgoingTouchMove);

// Anchor: a touch-move object written field by field with RapidJSON and copied into a std::string.
// DoNotOptimize keeps the copy from being dropped.
void BM_RawWriteTouchMove(benchmark::State& state)
{
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writer.Key("address");
        writer.String("touch_screen");
        writer.Key("action");
        writer.String("move");
        writer.Key("data");
        writer.StartObject();
        writer.Key("x");
        writer.Double(958.5);
        writer.Key("y");
        writer.Double(540.0);
        writer.Key("touch_id");
        writer.Int(1);
        writer.Key("to");
        writer.String("6f1c2a9e-44b1-4c55-9a57-1f7e3e8c0b21");
        writer.EndObject();
        writer.EndObject();
        std::string text(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RawWriteTouchMove);

} // namespace

int main(int argc, char** argv)
{
    // Each pair is a figure and its anchor, so a ratio is printed for each.
    const int result = bench::runWithRatios(argc, argv,
        { { "BM_ReceiverTouchToPointer", "BM_BareXTestMove" }, { "BM_OutgoingTouchMove", "BM_RawWriteTouchMove" } });
    // The bridge is shut down only after every benchmark has finished with it.
    DiZazaDuviriCore::getInstance()->shutdown();
    return result;
}
