// The image browser's GUI thread while a receiver turns and zooms a picture at the size caps, 16384 x 4096, shown
// full screen: the longest wait between two turns of the event loop from a message's arrival on the hub to the end
// of the paint that shows it, per uncached turn and per zoom. Anchor: the same for a 1920 x 1080 picture.
#include "BenchRatios.h"
#include "BenchWait.h"
#include "RecordingCore.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "platform/hub/record/RecordingHub.h"

#include <QApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {
using bench::longestGuiGapMs;
using bench::PaintWatch;
using bench::waitFor;
using Clock = std::chrono::steady_clock;
constexpr int kTurns = 8;
constexpr int kZooms = 24;

// Four solid quadrants, as a photograph's colours would not make any step cheaper.
QPixmap quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
        painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
        painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::blue);
        painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::yellow);
    }
    return QPixmap::fromImage(std::move(image));
}

std::string operation(int direction, double zoom, double x, double y)
{
    return QStringLiteral(R"({"address":"imageplayer","action":"onUpdateImage","data":{"deviceId":"bench",)"
                          R"("operation":{"direction":%1,"zoom":%2,"postion":{"x":%3,"y":%4}}}})")
        .arg(direction)
        .arg(zoom)
        .arg(x)
        .arg(y)
        .toStdString();
}

// The browser showing one picture, full screen and painted.
struct Browser
{
    explicit Browser(const QPixmap& shown)
        : picture(shown)
    {
        show();
        watch = std::make_unique<PaintWatch>(window.findChild<QWidget*>("imageView"));
    }
    // A set handed over anew: the turn starts from the picture as fitted, with nothing cached.
    bool show()
    {
        window.addImages("bench", { q_image { "p", "http://127.0.0.1:9/p.png", picture } });
        return waitFor([&] { return window.isVisible(); });
    }
    // One receiver message, timed to the end of the paint that shows the expected state.
    double gapUntilShown(const std::string& text, const std::function<bool()>& shown)
    {
        const int before = watch->paints();
        RecordingHub::current()->injectText(text);
        return longestGuiGapMs([&] { return shown() && watch->paints() > before; });
    }

    QPixmap picture;
    imageBrowsingWindow window;
    std::unique_ptr<PaintWatch> watch;
};

void turns(benchmark::State& state, int width, int height)
{
    Browser browser(quadrants(width, height));
    double worst = 0;
    int direction = 0;
    for (auto _ : state) {
        state.PauseTiming();
        browser.show();
        state.ResumeTiming();
        direction = direction % 3 + 1;
        const int rotation = -90 * direction;
        const double gap = browser.gapUntilShown(
            operation(direction, 1.0, 0.0, 0.0), [&] { return browser.window.rotation() == rotation; });
        if (gap < 0) {
            state.SkipWithError("the turn was never shown");
            break;
        }
        worst = std::max(worst, gap);
        state.SetIterationTime(gap / 1000.0);
    }
    state.counters["worst_ms"] = worst;
}

void zooms(benchmark::State& state, int width, int height)
{
    Browser browser(quadrants(width, height));
    // The largest zooms, each also shifted, so that every message changes what is shown.
    const double zoomsAndShifts[][3] = { { 4.0, 0.0, 0.0 }, { 3.5, -0.2, 0.1 }, { 4.0, -0.4, -0.3 } };
    double worst = 0;
    int i = 0;
    for (auto _ : state) {
        const auto& step = zoomsAndShifts[i++ % 3];
        const double gap = browser.gapUntilShown(operation(0, step[0], step[1], step[2]),
            [&] { return std::abs(browser.window.scale() - float(step[0])) < 1e-3f; });
        if (gap < 0) {
            state.SkipWithError("the zoom was never shown");
            break;
        }
        worst = std::max(worst, gap);
        state.SetIterationTime(gap / 1000.0);
    }
    state.counters["worst_ms"] = worst;
}

void BM_TurnLongestGuiGapCaps16384x4096(benchmark::State& state)
{
    turns(state, 16384, 4096);
}
void BM_TurnLongestGuiGap1920x1080(benchmark::State& state)
{
    turns(state, 1920, 1080);
}
void BM_ZoomLongestGuiGapCaps16384x4096(benchmark::State& state)
{
    zooms(state, 16384, 4096);
}
void BM_ZoomLongestGuiGap1920x1080(benchmark::State& state)
{
    zooms(state, 1920, 1080);
}
BENCHMARK(BM_TurnLongestGuiGapCaps16384x4096)->Iterations(kTurns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnLongestGuiGap1920x1080)->Iterations(kTurns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomLongestGuiGapCaps16384x4096)->Iterations(kZooms)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomLongestGuiGap1920x1080)->Iterations(kZooms)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("*.debug=false");
    bench::initRecordingCoreOnce();
    const int result = bench::runWithRatios(argc, argv,
        { { "BM_TurnLongestGuiGapCaps16384x4096/iterations:8/manual_time",
              "BM_TurnLongestGuiGap1920x1080/iterations:8/manual_time" },
            { "BM_ZoomLongestGuiGapCaps16384x4096/iterations:24/manual_time",
                "BM_ZoomLongestGuiGap1920x1080/iterations:24/manual_time" } });
    // No hub thread may run into singletons while they are destroyed.
    DiZazaDuviriCore::getInstance()->shutdown();
    return result;
}
