// The image share on this machine's real parts: a receiver's choice to the end of the browser's next paint
// (beside a bare QLabel painting the same fitted picture), and a set of sixteen large JPEGs from the simulated
// receivers' web server on loopback, to the downloads' end and to the decoded set (beside curl fetching the same
// addresses in turn).
#include "BenchRatios.h"
#include "cast/connector/ZkConnectorClient.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageListener.h"
#include "collab/image_share/Worker.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "platform/hub/sim/SimHttpServer.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kPort = 9100;
constexpr int kSetSize = 16;
constexpr int kWaitMs = 30000;

QByteArray jpeg(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    // Blocks of noise keep the JPEG large, as a photograph is.
    for (int y = 0; y < height; y += 8) {
        for (int x = 0; x < width; x += 8) {
            const QRgb colour = random.generate();
            for (int dy = 0; dy < 8 && y + dy < height; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + dy));
                for (int dx = 0; dx < 8 && x + dx < width; ++dx) {
                    line[x + dx] = colour;
                }
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Notes when a widget's paint has ended.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget)
        : widget_(widget)
    {
        widget_->installEventFilter(this);
    }
    Clock::time_point paintedAt() const { return paintedAt_; }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != widget_ || event->type() != QEvent::Paint) {
            return false;
        }
        widget_->removeEventFilter(this);
        QCoreApplication::sendEvent(widget_, event);
        widget_->installEventFilter(this);
        paintedAt_ = Clock::now();
        ++paints_;
        return true;
    }

private:
    QWidget* widget_;
    Clock::time_point paintedAt_;
    int paints_ = 0;
};

// The casting layer on the simulated hub, connected to one receiver whose pictures include a 4000 x 3000 JPEG.
struct Session
{
    Session()
    {
        setenv("OSTREVA_HUB", "sim", 1);
        auto* server = DiZazaDuviri::getInstance();
        server->init();
        sim = SimHub::current();
        SimReceiverProfile room;
        room.port = kPort;
        sim->setReceivers({ room });
        server->setPort(9000);
        server->setName("Bench");
        connector = server->getZkConnectorManager()->creatConnector();
        connector->connect(
            "ws://" + sim->address() + ":" + std::to_string(kPort) + "/?name=Bench&type=3&platformType=Win", kPort);
        sim->waitUntil([&] { return sim->receiver(kPort).connected; }, kWaitMs);
        server->getFileManager()->updateStaticHost(sim->address());
        large = jpeg(4000, 3000, 7);
    }
    std::shared_ptr<SimHub> sim;
    std::shared_ptr<ZkConnectorClient> connector;
    QByteArray large;
};

Session& session()
{
    static Session made;
    return made;
}

QPixmap served(const char* path)
{
    const auto* picture = SimPictures::find(path);
    QPixmap pixmap;
    pixmap.loadFromData(picture->bytes, uint(picture->size));
    return pixmap;
}

// The receiver chooses the picture by id; timed to the end of the view's next paint.
void choiceToRepaint(benchmark::State& state, const QPixmap& picture)
{
    Session& s = session();
    imageBrowsingWindow window;
    window.addImages("sim-9100",
        { q_image { "a", "http://" + QString::fromStdString(s.sim->address()) + ":1/a.png", served("/images/1.png") },
            q_image { "b", "http://" + QString::fromStdString(s.sim->address()) + ":1/b.png", picture } });
    waitFor([&] { return window.isVisible(); });
    QWidget* view = window.findChild<QWidget*>("imageView");
    PaintWatch watch(view);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        const int before = watch.paints();
        const auto start = Clock::now();
        s.sim->initiate(kPort, "imageplayer.onPreviewImage", second ? R"({"id":"b"})" : R"({"id":"a"})");
        if (!waitFor([&] { return window.currentIndex() == (second ? 2 : 1) && watch.paints() > before; })) {
            state.SkipWithError("no paint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch.paintedAt() - start).count());
    }
    window.closeAllWidget();
}

void BM_ChoiceToRepaintSmallPng(benchmark::State& state)
{
    choiceToRepaint(state, served("/images/3.png"));
}
BENCHMARK(BM_ChoiceToRepaintSmallPng)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChoiceToRepaintJpeg4000x3000(benchmark::State& state)
{
    QPixmap large;
    large.loadFromData(session().large);
    choiceToRepaint(state, large);
}
BENCHMARK(BM_ChoiceToRepaintJpeg4000x3000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: a bare full-screen label given the same fitted picture, to the end of its next paint.
void labelRepaint(benchmark::State& state, const QPixmap& picture)
{
    QLabel label;
    label.setAlignment(Qt::AlignCenter);
    label.setStyleSheet("background:black");
    label.showFullScreen();
    waitFor([&] { return label.isVisible(); });
    const QPixmap fitted = picture.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap other = served("/images/1.png").scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    PaintWatch watch(&label);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        const int before = watch.paints();
        const auto start = Clock::now();
        label.setPixmap(second ? fitted : other);
        if (!waitFor([&] { return watch.paints() > before; })) {
            state.SkipWithError("no paint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch.paintedAt() - start).count());
    }
}

void BM_LabelRepaintSmallPng(benchmark::State& state)
{
    labelRepaint(state, served("/images/3.png"));
}
BENCHMARK(BM_LabelRepaintSmallPng)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LabelRepaintJpeg4000x3000(benchmark::State& state)
{
    QPixmap large;
    large.loadFromData(session().large);
    labelRepaint(state, large);
}
BENCHMARK(BM_LabelRepaintJpeg4000x3000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sixteen large JPEGs on a web server of their own on loopback.
struct LargeSet
{
    LargeSet()
    {
        server.start("127.0.0.1");
        for (int i = 0; i < kSetSize; ++i) {
            SimHttpServer::Route route;
            route.contentType = "image/jpeg";
            route.body = jpeg(3000, 2000, quint32(100 + i)).toStdString();
            bytes += qint64(route.body.size());
            const QString path = QStringLiteral("/set/%1.jpg").arg(i);
            server.serve(path.toStdString(), route);
            entries << QStringLiteral("id=%1&path=%2%3").arg(i).arg(server.port()).arg(path);
            urls << QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
        }
    }
    SimHttpServer server;
    QStringList entries;
    QStringList urls;
    qint64 bytes = 0;
};

LargeSet& largeSet()
{
    static LargeSet made;
    return made;
}

void reportRate(benchmark::State& state, double seconds)
{
    state.SetIterationTime(seconds);
    state.counters["MB_per_s"]
        = benchmark::Counter(double(largeSet().bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SetToDownloadsDone(benchmark::State& state)
{
    LargeSet& set = largeSet();
    QThread thread;
    auto* worker = new Worker([] { return std::string("127.0.0.1"); });
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    int done = 0;
    QObject::connect(worker, &Worker::downloadCompleted,
        [&](QString, QList<ImageData> list) { done += list.size() == kSetSize ? 1 : 0; });
    for (auto _ : state) {
        const int before = done;
        const auto start = Clock::now();
        QMetaObject::invokeMethod(worker, "handleDownload", Qt::QueuedConnection, Q_ARG(QString, "bench"),
            Q_ARG(QStringList, set.entries), Q_ARG(QString, "127.0.0.1"));
        if (!waitFor([&] { return done > before; })) {
            state.SkipWithError("set not downloaded");
            break;
        }
        reportRate(state, std::chrono::duration<double>(Clock::now() - start).count());
    }
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_SetToDownloadsDone)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SetToDecodedList(benchmark::State& state)
{
    LargeSet& set = largeSet();
    auto listener = std::make_shared<ImageListener>([] { return std::string("127.0.0.1"); });
    int done = 0;
    QObject::connect(listener.get(), &ImageListener::signOnGetImageList, [&](std::string, QList<q_image> list) {
        done += list.size() == kSetSize && !list.last().pixmap.isNull() ? 1 : 0;
    });
    const std::string offer = set.entries.join(',').toStdString();
    for (auto _ : state) {
        const int before = done;
        const auto start = Clock::now();
        std::thread hub([&] { listener->onGetImageList("bench", offer, "127.0.0.1"); });
        hub.join();
        if (!waitFor([&] { return done > before; })) {
            state.SkipWithError("set not decoded");
            break;
        }
        reportRate(state, std::chrono::duration<double>(Clock::now() - start).count());
    }
    listener->release();
}
BENCHMARK(BM_SetToDecodedList)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CurlSameAddressesInTurn(benchmark::State& state)
{
    LargeSet& set = largeSet();
    QStringList arguments { "-s", "--fail" };
    for (const QString& url : set.urls) {
        arguments << "-o"
                  << "/dev/null" << url;
    }
    for (auto _ : state) {
        QProcess curl;
        const auto start = Clock::now();
        curl.start("curl", arguments);
        if (!curl.waitForFinished(kWaitMs) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        reportRate(state, std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_CurlSameAddressesInTurn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Served and fetched on loopback only.
    setenv("OSTREVA_SIM_ADDRESS", "127.0.0.1", 0);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("*.debug=false");
    const int result = bench::runWithRatios(argc, argv,
        { { "BM_ChoiceToRepaintSmallPng/iterations:40/manual_time",
              "BM_LabelRepaintSmallPng/iterations:40/manual_time" },
            { "BM_ChoiceToRepaintJpeg4000x3000/iterations:20/manual_time",
                "BM_LabelRepaintJpeg4000x3000/iterations:20/manual_time" },
            { "BM_SetToDownloadsDone/iterations:5/manual_time", "BM_CurlSameAddressesInTurn/iterations:5/manual_time" },
            { "BM_SetToDecodedList/iterations:5/manual_time",
                "BM_CurlSameAddressesInTurn/iterations:5/manual_time" } });
    // No hub thread may run into singletons while they are destroyed.
    DiZazaDuviriCore::getInstance()->shutdown();
    return result;
}
