// The image share on this machine's real parts: a receiver's choice to the end of the browser's next paint
// (beside a bare QLabel painting the same fitted picture), and a set of sixteen large JPEGs from the simulated
// receivers' web server on loopback, to the downloads' end and to the decoded set (beside curl fetching the same
// addresses in turn). Then, in alternating runs with medians: the receiver's choice to repaint beside the bare
// label again, the GUI thread's longest gap while that set arrives in the browser (beside the same files decoded by
// QImageReader on a worker thread), and the peak memory of hostile pictures: a screenshot of a small SVG declaring
// 16384 x 16384 (beside a small PNG screenshot) and a set of eight 8192 x 8192 PNGs (beside one such PNG decoded by
// QImageReader).
#include "BenchProcess.h"
#include "BenchRatios.h"
#include "BenchWait.h"
#include "PeakMemory.h"
#include "cast/connector/ZkConnectorClient.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageListener.h"
#include "collab/image_share/Worker.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "media/player/FileDownloader.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/sim/SimHostAddress.h"
#include "platform/hub/sim/SimHttpServer.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
using bench::longestGuiGapMs;
using bench::PaintWatch;
using bench::peakGrowthMiB;
using bench::waitFor;
using Clock = std::chrono::steady_clock;
// The simulated receiver's port; the session connects to it, and the receiver's choices are
// initiated on it.
constexpr int kPort = 9100;
// Pictures in the large set; a downloaded or decoded list counts as complete only at this size.
constexpr int kSetSize = 16;
constexpr int kWaitMs = 30000;

// Makes a JPEG of 8 x 8 blocks, each filled with one random colour. A fixed seed gives the same
// bytes on every run, and a different seed gives a different file.
QByteArray jpeg(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    // Blocks of noise keep the JPEG large, as a photograph is.
    for (int y = 0; y < height; y += 8) {
        for (int x = 0; x < width; x += 8) {
            const QRgb colour = random.generate();
            for (int dy = 0; dy < 8 && y + dy < height; ++dy) {
                // Blocks at the right or bottom edge are clipped by the dx and dy bounds; at width
                // 3000, the last block starts at x = 2992 and fits whole.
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

// The casting layer on the simulated hub, connected to one receiver whose pictures include a 4000 x 3000 JPEG.
struct Session
{
    // Selects the simulated hub before the server is initialised. It then connects one connector
    // to the receiver on kPort and waits until the receiver reports the connection.
    Session()
    {
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "sim");
        auto* server = DiZazaDuviri::getInstance();
        server->init();
        sim = SimHub::current();
        SimReceiverProfile room;
        room.port = kPort;
        sim->setReceivers({ room });
        // The server's own port, separate from the receiver's kPort.
        server->setPort(9000);
        server->setName("Bench");
        connector = server->getZkConnectorManager()->creatConnector();
        // The address carries the sender's name, type and platform as query fields; the port is
        // passed again as the connector's second argument.
        connector->connect(
            "ws://" + sim->address() + ":" + std::to_string(kPort) + "/?name=Bench&type=3&platformType=Win", kPort);
        // Waits at most kWaitMs for the connection; the constructor continues either way.
        sim->waitUntil([&] { return sim->receiver(kPort).connected; }, kWaitMs);
        // Pictures are fetched from the simulated host's address from here on.
        server->getFileManager()->updateStaticHost(sim->address());
        // The large picture used by the 4000 x 3000 benchmarks; it is encoded once here and
        // decoded again by each user.
        large = jpeg(4000, 3000, 7);
    }
    std::shared_ptr<SimHub> sim;
    std::shared_ptr<ZkConnectorClient> connector;
    QByteArray large;
};

// Built on first use and kept for the rest of the run, so every benchmark shares one connection.
Session& session()
{
    static Session made;
    return made;
}

// Decodes the bytes the simulated receivers serve at that path into a pixmap.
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
    // The window holds two pictures, a and b. Iterations choose b, a, b, …, so each choice changes
    // what is shown.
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
        // The wait needs both the new index (2 for b, 1 for a) and a new paint, so an earlier
        // paint of the old picture does not count.
        if (!waitFor([&] { return window.currentIndex() == (second ? 2 : 1) && watch.paints() > before; })) {
            state.SkipWithError("no paint");
            break;
        }
        // The iteration time ends at the recorded paint, not when the wait notices it, so the
        // wait's own polling is left out.
        state.SetIterationTime(std::chrono::duration<double>(watch.paintedAt() - start).count());
    }
    window.closeAllWidget();
}

void BM_ChoiceToRepaintSmallPng(benchmark::State& state)
{
    choiceToRepaint(state, served("/images/3.png"));
}
// UseManualTime makes the times set by SetIterationTime the reported figures.
BENCHMARK(BM_ChoiceToRepaintSmallPng)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChoiceToRepaintJpeg4000x3000(benchmark::State& state)
{
    QPixmap large;
    large.loadFromData(session().large);
    choiceToRepaint(state, large);
}
BENCHMARK(BM_ChoiceToRepaintJpeg4000x3000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: a bare full-screen label shown, with the picture and the browser's other one fitted to it.
struct AnchorLabel
{
    // A bare QLabel on the same screen, used as the anchor for the browser's repaint.
    explicit AnchorLabel(const QPixmap& picture)
    {
        label.setAlignment(Qt::AlignCenter);
        label.setStyleSheet("background:black");
        // Sized as the browser sizes itself: without a window manager a full-screen request alone leaves the
        // label at its few-pixel size hint, and the anchor would paint a picture of that size.
        label.setFixedSize(QGuiApplication::primaryScreen()->geometry().size());
        label.showFullScreen();
        waitFor([&] { return label.isVisible(); });
        // Scaled before timing, so the anchor times only the paint of a picture that is already
        // fitted.
        fitted = picture.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The browser's other picture, fitted the same way. Alternating with it makes each
        // setPixmap change what the label shows.
        other = served("/images/1.png").scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QLabel label;
    QPixmap fitted;
    QPixmap other;
};

// The anchor given the same fitted picture, to the end of its next paint.
void labelRepaint(benchmark::State& state, const QPixmap& picture)
{
    AnchorLabel anchor(picture);
    PaintWatch watch(&anchor.label);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        const int before = watch.paints();
        const auto start = Clock::now();
        // The same alternation as the browser: the fitted picture on odd iterations, the other
        // picture on even ones.
        anchor.label.setPixmap(second ? anchor.fitted : anchor.other);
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
    // Serves each of the sixteen files from its own route. It keeps the encoded bytes, their
    // total, the list entries offered to the browser, and the plain addresses for curl.
    LargeSet()
    {
        server.start("127.0.0.1");
        for (int i = 0; i < kSetSize; ++i) {
            SimHttpServer::Route route;
            route.contentType = "image/jpeg";
            // Seeds 100 to 115 make sixteen different files of 3000 x 2000.
            files.push_back(jpeg(3000, 2000, quint32(100 + i)));
            route.body = files.back().toStdString();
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
    std::vector<QByteArray> files;
    qint64 bytes = 0;
};

// The server and files are made once, on first use, and are shared by every benchmark that needs
// the set.
LargeSet& largeSet()
{
    static LargeSet made;
    return made;
}

// Sets the iteration's time and reports the set's megabytes per second. As an iteration-invariant
// rate, the counter is the set's size times the iterations over the total time: with 40 MB and
// five iterations of 0.5 s, 40 × 5 / 2.5 = 80 MB/s.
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
    // The worker runs on its own thread and is deleted there when that thread finishes.
    auto* worker = new Worker([] { return std::string("127.0.0.1"); });
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    int done = 0;
    // Only a completed list of all sixteen pictures counts; a shorter list leaves done unchanged,
    // and the wait times out.
    QObject::connect(worker, &Worker::downloadCompleted,
        [&](QString, QList<ImageData> list) { done += list.size() == kSetSize ? 1 : 0; });
    for (auto _ : state) {
        const int before = done;
        const auto start = Clock::now();
        // Queued, so handleDownload runs on the worker's thread, as in the program. The last
        // argument is before + 1, so it differs in each iteration.
        QMetaObject::invokeMethod(worker, "handleDownload", Qt::QueuedConnection, Q_ARG(QString, "bench"),
            Q_ARG(QStringList, set.entries), Q_ARG(QString, "127.0.0.1"), Q_ARG(quint64, quint64(before + 1)));
        if (!waitFor([&] { return done > before; })) {
            state.SkipWithError("set not downloaded");
            break;
        }
        reportRate(state, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The thread is stopped and joined before it goes out of scope; its finished signal triggers
    // the worker's deleteLater.
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_SetToDownloadsDone)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SetToDecodedList(benchmark::State& state)
{
    LargeSet& set = largeSet();
    auto listener = std::make_shared<ImageListener>([] { return std::string("127.0.0.1"); });
    int done = 0;
    // A list counts only if it has all sixteen pictures and the last one decoded to a non-null
    // pixmap.
    QObject::connect(listener.get(), &ImageListener::signOnGetImageList, [&](std::string, QList<q_image> list) {
        done += list.size() == kSetSize && !list.last().pixmap.isNull() ? 1 : 0;
    });
    const std::string offer = set.entries.join(',').toStdString();
    for (auto _ : state) {
        const int before = done;
        const auto start = Clock::now();
        // The offer arrives on a thread other than the GUI thread, as it does from the hub; it is
        // joined before the wait.
        std::thread hub([&] { listener->onGetImageList("bench", offer, "127.0.0.1"); });
        hub.join();
        if (!waitFor([&] { return done > before; })) {
            state.SkipWithError("set not decoded");
            break;
        }
        reportRate(state, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Releases the listener before the shared pointer goes out of scope.
    listener->release();
}
BENCHMARK(BM_SetToDecodedList)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Anchor: one curl process fetches every address in turn. -s silences progress, and --fail makes
// an HTTP error a non-zero exit. The process's start-up is inside the timed span.
void BM_CurlSameAddressesInTurn(benchmark::State& state)
{
    LargeSet& set = largeSet();
    QStringList arguments { "-s", "--fail" };
    for (const QString& url : set.urls) {
        // Each address gets its own "-o /dev/null", so the bodies are fetched in full but not
        // stored.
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
// Figures measured in alternating runs outside Google Benchmark's own loop, printed with their medians.
struct AlternatingLine
{
    // Names of the figure and its anchor as printed, with one unit for both.
    std::string figure;
    std::string anchor;
    std::string unit;
    std::vector<double> figures;
    std::vector<double> anchors;
};

// Filled by alternate() and printed by printAlternating() at the end of main.
std::vector<AlternatingLine>& alternatingLines()
{
    static std::vector<AlternatingLine> lines;
    return lines;
}

// Runs figure and anchor in turn, `rounds` times each.
void alternate(const std::string& figure, const std::string& anchor, const std::string& unit, int rounds,
    const std::function<double()>& runFigure, const std::function<double()>& runAnchor)
{
    // Each round runs the figure and then the anchor. A change in the machine's load during the
    // runs therefore falls on both sides alike.
    AlternatingLine line { figure, anchor, unit, {}, {} };
    for (int i = 0; i < rounds; ++i) {
        line.figures.push_back(runFigure());
        line.anchors.push_back(runAnchor());
    }
    alternatingLines().push_back(line);
}

void printAlternating()
{
    std::printf("\nalternating runs, medians\n");
    std::printf("%-48s %-40s %14s %14s %8s\n", "figure", "anchor", "figure", "anchor", "ratio");
    for (const auto& line : alternatingLines()) {
        const double f = bench::median(line.figures);
        const double a = bench::median(line.anchors);
        // The ratio is the figure's median over the anchor's, and 0 when the anchor's median is 0;
        // for example, 12.0 ms against 4.0 ms prints 3.00.
        std::printf("%-48s %-40s %11.1f %-2s %11.1f %-2s %8.2f\n", line.figure.c_str(), line.anchor.c_str(), f,
            line.unit.c_str(), a, line.unit.c_str(), a > 0 ? f / a : 0.0);
    }
}

// Measures the GUI thread's longest gap while the large set arrives and is shown in the browser.
// The anchor is the same sixteen files decoded off the GUI thread.
void setArrivalGaps()
{
    // The browser's own listener takes the connected receiver's host from the session.
    session();
    LargeSet& set = largeSet();
    const std::vector<QByteArray>& files = set.files;
    imageBrowsingWindow window;
    QWidget* view = window.findChild<QWidget*>("imageView");
    PaintWatch watch(view);
    const std::string offer = set.entries.join(',').toStdString();
    // Seven rounds of each, run alternately.
    alternate(
        "SetArrivalLongestGuiGap", "QImageReaderOnWorkerLongestGuiGap", "ms", 7,
        [&] {
            const int paints = watch.paints();
            // The offer comes from a separate thread that is joined at once, so the remaining work
            // reaches the GUI thread through its event loop.
            std::thread hub([&] { window.listener()->onGetImageList("bench", offer, "127.0.0.1"); });
            hub.join();
            // Measured until all sixteen pictures are held, the window is visible and at least one
            // new paint is done.
            const double gap = longestGuiGapMs(
                [&] { return window.images().size() == kSetSize && window.isVisible() && watch.paints() > paints; });
            // Closed after each round, so the next round starts from a closed browser.
            window.closeAllWidget();
            return gap;
        },
        [&] {
            // Atomic because the flag is set on the worker thread and read on the GUI thread.
            std::atomic<bool> decoded { false };
            std::thread worker([&] {
                for (const QByteArray& bytes : files) {
                    QBuffer buffer;
                    buffer.setData(bytes);
                    buffer.open(QIODevice::ReadOnly);
                    QImageReader reader(&buffer);
                    benchmark::DoNotOptimize(reader.read());
                }
                decoded = true;
            });
            const double gap = longestGuiGapMs([&] { return decoded.load(); });
            // Joined only after the wait, so the GUI thread keeps turning while the worker
            // decodes.
            worker.join();
            return gap;
        });
}

// A receiver's choice to the end of the browser view's paint, against a bare full-screen label given the same
// fitted picture, one of each in turn.
void choiceAgainstLabel(const char* figure, const char* anchor, const QPixmap& picture)
{
    // The browser and the anchor label are both set up before the rounds and shown at the same
    // time.
    Session& s = session();
    imageBrowsingWindow window;
    const QString base = "http://" + QString::fromStdString(s.sim->address()) + ":1/";
    window.addImages("sim-9100",
        { q_image { "a", base + "a.png", served("/images/1.png") }, q_image { "b", base + "b.png", picture } });
    waitFor([&] { return window.isVisible(); });
    PaintWatch browserPaints(window.findChild<QWidget*>("imageView"));
    AnchorLabel label(picture);
    PaintWatch labelPaints(&label.label);
    bool second = false;
    // 41 rounds of each, alternating, so the medians are taken over an odd count.
    alternate(
        figure, anchor, "ms", 41,
        [&] {
            // Only the figure toggles second. The anchor then reads the value just set, so both
            // sides show b and then a in the same round.
            second = !second;
            const int before = browserPaints.paints();
            const auto start = Clock::now();
            s.sim->initiate(kPort, "imageplayer.onPreviewImage", second ? R"({"id":"b"})" : R"({"id":"a"})");
            waitFor([&] { return window.currentIndex() == (second ? 2 : 1) && browserPaints.paints() > before; });
            // Milliseconds from the choice to the last recorded paint of the browser's view.
            return std::chrono::duration<double, std::milli>(browserPaints.paintedAt() - start).count();
        },
        [&] {
            const int before = labelPaints.paints();
            const auto start = Clock::now();
            label.label.setPixmap(second ? label.fitted : label.other);
            waitFor([&] { return labelPaints.paints() > before; });
            return std::chrono::duration<double, std::milli>(labelPaints.paintedAt() - start).count();
        });
    window.closeAllWidget();
}

// The small PNG and the 4000 x 3000 JPEG, each against the label given the same picture.
void choicesAgainstLabel()
{
    choiceAgainstLabel("ChoiceToRepaintSmallPng", "LabelRepaintSmallPng", served("/images/3.png"));
    QPixmap large;
    large.loadFromData(session().large);
    choiceAgainstLabel("ChoiceToRepaintJpeg4000x3000", "LabelRepaintJpeg4000x3000", large);
}

// Text of a few hundred bytes whose width and height are both side; at 16384, it declares 16384 x
// 16384.
QByteArray svgDeclaring(int side)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>")
        .arg(side)
        .toUtf8();
}

// Encodes the image losslessly as PNG into memory.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Peak memory growth for hostile pictures beside ordinary ones, measured on a server of its own on
// loopback.
void hostilePeaks()
{
    // Every left-out picture is logged; the figures are what matters here.
    QLoggingCategory::setFilterRules("*.debug=false\n*.warning=false");
    SimHttpServer server;
    server.start("127.0.0.1");
    SimHttpServer::Route svg;
    // The SVG text is served under a .png path with a PNG content type.
    svg.contentType = "image/png";
    svg.body = svgDeclaring(16384).toStdString();
    server.serve("/hostile/shot.png", svg);
    SimHttpServer::Route small;
    small.contentType = "image/png";
    small.body = pngOf(QImage(640, 360, QImage::Format_RGB32)).toStdString();
    server.serve("/small/shot.png", small);
    // A flat colour keeps the PNG small on the wire, while decoding it still needs 8192 × 8192 × 4
    // bytes = 256 MiB.
    QImage large(8192, 8192, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    const QByteArray largePng = pngOf(large);
    // Freed right after encoding, so its pixels are not held during the peaks measured below.
    large = QImage();
    SimHttpServer::Route big;
    big.contentType = "image/png";
    big.body = largePng.toStdString();
    QStringList entries;
    // Eight paths serve the same body, so the set is eight copies of one picture.
    for (int i = 0; i < 8; ++i) {
        const QString path = QStringLiteral("/big/%1.png").arg(i);
        server.serve(path.toStdString(), big);
        entries << QStringLiteral("id=%1&path=%2%3").arg(i).arg(server.port()).arg(path);
    }

    QThread thread;
    // The downloader lives on its own thread and is deleted there when that thread finishes.
    auto* downloader = new FileDownloader;
    downloader->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, downloader, &QObject::deleteLater);
    thread.start();
    const auto screenshot = [&](const char* path) {
        return peakGrowthMiB([&] {
            bool answered = false;
            // The connection uses this object as its context, so it ends when the object is
            // destroyed at the end of the run. A later download's signal then cannot reach a run's
            // locals that are already gone.
            QObject receiver;
            QObject::connect(downloader, &FileDownloader::downloadFinished, &receiver, [&] { answered = true; });
            const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
            // The downloader lives in another thread, so the call is queued and downloadFile runs
            // on the downloader's thread.
            QMetaObject::invokeMethod(downloader, [downloader, url] { downloader->downloadFile(url); });
            waitFor([&] { return answered; });
        });
    };
    // Three rounds of each: the declared-huge SVG against the small PNG.
    alternate(
        "ScreenshotSvg16384PeakGrowth", "ScreenshotSmallPngPeakGrowth", "MiB", 3,
        [&] { return screenshot("/hostile/shot.png"); }, [&] { return screenshot("/small/shot.png"); });
    // Stops and joins the downloader's thread before the set of eight is measured.
    thread.quit();
    thread.wait();

    auto listener = std::make_shared<ImageListener>([] { return std::string("127.0.0.1"); });
    const std::string offer = entries.join(',').toStdString();
    alternate(
        "SetOfEight8192PngsPeakGrowth", "One8192PngByQImageReaderPeakGrowth", "MiB", 3,
        [&] {
            return peakGrowthMiB([&] {
                bool done = false;
                QObject receiver;
                // The same context object as above, so each round's connection ends with that
                // round.
                QObject::connect(listener.get(), &ImageListener::signOnGetImageList, &receiver, [&] { done = true; });
                std::thread hub([&] { listener->onGetImageList("bench", offer, "127.0.0.1"); });
                hub.join();
                waitFor([&] { return done; });
            });
        },
        [&] {
            // Anchor: one of the eight PNGs decoded by QImageReader alone.
            return peakGrowthMiB([&] {
                QBuffer buffer;
                buffer.setData(largePng);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                benchmark::DoNotOptimize(reader.read());
            });
        });
    // Releases the listener before it goes out of scope at the end of the function.
    listener->release();
}
} // namespace

int main(int argc, char** argv)
{
    // Served and fetched on loopback only, unless the caller chose an address of its own.
    if (!ProgramEnvironment::value(SimHostAddress::kEnvironmentVariable)) {
        // The loopback address is set only when no address is already present in the environment.
        ProgramEnvironment::standIn(SimHostAddress::kEnvironmentVariable, "127.0.0.1");
    }
    // Screenshots are saved under a home of the benchmark's own, never the user's desktop. Qt reads these itself,
    // so they are set here, before the application object starts a thread.
    QTemporaryDir home;
    // The temporary directory is removed when home goes out of scope at the end of main.
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("*.debug=false");
    // Google Benchmark's names carry the iteration count and manual_time, so the pairs use the
    // full names.
    const int result = bench::runWithRatios(argc, argv,
        { { "BM_ChoiceToRepaintSmallPng/iterations:40/manual_time",
              "BM_LabelRepaintSmallPng/iterations:40/manual_time" },
            { "BM_ChoiceToRepaintJpeg4000x3000/iterations:20/manual_time",
                "BM_LabelRepaintJpeg4000x3000/iterations:20/manual_time" },
            { "BM_SetToDownloadsDone/iterations:5/manual_time", "BM_CurlSameAddressesInTurn/iterations:5/manual_time" },
            { "BM_SetToDecodedList/iterations:5/manual_time",
                "BM_CurlSameAddressesInTurn/iterations:5/manual_time" } });
    // The alternating measurements run after Google Benchmark's own loop. Each one adds a line
    // that printAlternating prints last.
    choicesAgainstLabel();
    setArrivalGaps();
    // This also turns warnings off, and only printAlternating follows it.
    hostilePeaks();
    printAlternating();
    // No hub thread may run into singletons while they are destroyed.
    DiZazaDuviriCore::getInstance()->shutdown();
    // The exit code is the one from the benchmark run.
    return result;
}
