// Web answers that a hostile server compresses: the update query, the join-code lookup and the update package,
// each answered by a deflate body inflating to 256 MiB, beside the same bytes sent as they are. Time to the
// outcome (Google Benchmark), then the peak memory growth of each in alternating runs, with medians.
#include "BenchProcess.h"
#include "BenchRatios.h"
#include "BenchWait.h"
#include "PeakMemory.h"
#include "screens/connect/JoinCodeLookup.h"
#include "update/UpdateManager.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
// Each road waits at most this long for its end signal, so a road that never ends still returns
// and is timed at about 60 s.
constexpr int kWaitMs = 60000;
// Rounds per line in printPeaks; with three alternating runs, the median drops one outlier on
// either side.
constexpr int kRounds = 3;
// 256 MiB of '0' characters, compressed once in Fixture; the figures compare what this inflates to
// against the same compressed bytes sent plain.
constexpr qint64 kInflatedBytes = 256LL * 1024 * 1024;

// Answers every request with the same bytes and closes, as soon as the request's head is in.
class FixedAnswerServer : public QObject
{
public:
    // Port 0 lets the system pick a free loopback port, and base() reads it back, so parallel runs
    // do not collide.
    FixedAnswerServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head can arrive over several reads, so the bytes seen so far are
                    // kept on the socket until the blank line ending the head shows up.
                    const QByteArray seen = socket->property("seen").toByteArray() + socket->readAll();
                    socket->setProperty("seen", seen);
                    // The "answered" flag keeps later reads, such as a request body, from writing
                    // the answer a second time.
                    if (seen.contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                        socket->setProperty("answered", true);
                        socket->write(answer_);
                        // Qt's disconnectFromHost closes only after the pending write is flushed,
                        // so the whole answer still goes out.
                        socket->disconnectFromHost();
                    }
                });
                // Sockets are parented to the server, so any that never disconnect are freed with
                // it.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    void setAnswer(const QByteArray& coding, const QByteArray& body)
    {
        // Content-Length is the compressed size on the wire, not the inflated one; with an empty
        // coding the header is left out, and the same bytes arrive as an opaque plain body.
        answer_ = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
            + (coding.isEmpty() ? QByteArray() : "Content-Encoding: " + coding + "\r\n")
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    QByteArray answer_;
};

struct Fixture
{
    Fixture()
    {
        // The zlib stream of the inflated body: an HTTP "deflate" body. Made before anything is measured.
        QByteArray plain(int(kInflatedBytes), '0');
        // qCompress puts a 4-byte length before the zlib stream; dropping it leaves exactly what
        // an HTTP "deflate" body carries.
        deflated = qCompress(plain, 9).mid(4);
    }
    FixedAnswerServer server;
    QByteArray deflated;
    QTemporaryDir downloads;
};

Fixture& fixture()
{
    // Built on first use; timed() calls this before its loop, so the 256 MiB buffer and its
    // compression stay outside every measurement.
    static Fixture made;
    return made;
}

// One road from its request to its outcome, against the served bytes; `encoded` labels them deflate.
void updateQuery(bool encoded)
{
    // The server is shared, so each road sets its answer first and roads must run one at a time.
    fixture().server.setAnswer(encoded ? "deflate" : "", fixture().deflated);
    UpdateManager manager;
    manager.setServiceUrl(fixture().server.base());
    bool ended = false;
    QObject::connect(&manager, &UpdateManager::errorOccurred, [&] { ended = true; });
    QObject::connect(&manager, &UpdateManager::noUpdateAvailable, [&] { ended = true; });
    QObject::connect(&manager, &UpdateManager::updateAvailable, [&] { ended = true; });
    manager.checkForUpdates("2.0.1.9");
    // The server lives on this thread, so nothing is answered unless the wait turns the event
    // loop; any of the three signals ends it.
    bench::waitFor([&] { return ended; }, kWaitMs);
}

void joinLookup(bool encoded)
{
    fixture().server.setAnswer(encoded ? "deflate" : "", fixture().deflated);
    JoinCodeLookup lookup(nullptr);
    bool ended = false;
    QObject::connect(&lookup, &JoinCodeLookup::failed, [&] { ended = true; });
    QObject::connect(&lookup, &JoinCodeLookup::answered, [&] { ended = true; });
    lookup.start(fixture().server.base(), "123456");
    bench::waitFor([&] { return ended; }, kWaitMs);
}

void packageDownload(bool encoded)
{
    fixture().server.setAnswer(encoded ? "deflate" : "", fixture().deflated);
    UpdateManager manager;
    manager.setDownloadDir(fixture().downloads.path());
    bool ended = false;
    QObject::connect(&manager, &UpdateManager::errorOccurred, [&] { ended = true; });
    QObject::connect(&manager, &UpdateManager::downloadFinished, [&] { ended = true; });
    // The server answers every path with the same JSON-labelled bytes; the path only gives the
    // download a package-like name.
    manager.downloadUpdate(fixture().server.base() + "/ostreva-2.0.2.0-linux-x86_64.tar.gz");
    bench::waitFor([&] { return ended; }, kWaitMs);
}

void timed(benchmark::State& state, void (*road)(bool), bool encoded)
{
    fixture();
    for (auto _ : state) {
        const auto start = Clock::now();
        road(encoded);
        // Wall time of one whole road, including building and tearing down the manager.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// These names, with "/iterations:5/manual_time" appended, must match the pairs passed to
// runWithRatios in main.
BENCHMARK_CAPTURE(timed, UpdateQueryDeflateBomb, updateQuery, true)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(timed, UpdateQuerySameBytesPlain, updateQuery, false)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(timed, JoinLookupDeflateBomb, joinLookup, true)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(timed, JoinLookupSameBytesPlain, joinLookup, false)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(timed, PackageDeflateBomb, packageDownload, true)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(timed, PackageSameBytesPlain, packageDownload, false)->Iterations(5)->UseManualTime();

void printPeaks()
{
    struct Line
    {
        const char* figure;
        const char* anchor;
        void (*road)(bool);
    };
    const Line lines[] = {
        { "UpdateQueryDeflateBombPeakGrowth", "UpdateQuerySameBytesPlainPeakGrowth", updateQuery },
        { "JoinLookupDeflateBombPeakGrowth", "JoinLookupSameBytesPlainPeakGrowth", joinLookup },
        { "PackageDeflateBombPeakGrowth", "PackageSameBytesPlainPeakGrowth", packageDownload },
    };
    std::printf("\nalternating runs, medians (%lld KiB on the wire, %lld MiB inflated)\n",
        qint64(fixture().deflated.size()) / 1024, kInflatedBytes / (1024 * 1024));
    std::printf("%-40s %-40s %14s %14s %8s\n", "figure", "anchor", "figure", "anchor", "ratio");
    for (const Line& line : lines) {
        std::vector<double> figures;
        std::vector<double> anchors;
        // Bomb and plain runs alternate within each round, so drift in the process's memory
        // affects both figures alike.
        for (int i = 0; i < kRounds; ++i) {
            figures.push_back(bench::peakGrowthMiB([&] { line.road(true); }));
            anchors.push_back(bench::peakGrowthMiB([&] { line.road(false); }));
        }
        const double f = bench::median(figures);
        const double a = bench::median(anchors);
        // With an anchor median under 0.01 MiB the ratio is shown as "-" instead of dividing by
        // almost nothing; to_string gives six decimals and substr keeps eight characters, so
        // 123.456789 prints as "123.4567".
        const std::string ratio = a >= 0.01 ? std::to_string(f / a).substr(0, 8) : std::string("-");
        std::printf("%-40s %-40s %10.2f MiB %10.2f MiB %8s\n", line.figure, line.anchor, f, a, ratio.c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Every refusal is logged; the figures are what matters here.
    QLoggingCategory::setFilterRules("*.debug=false\n*.warning=false\n*.info=false");
    // Each pair names a bomb run and its plain anchor; renaming a benchmark above means renaming
    // it here too.
    const int result = bench::runWithRatios(argc, argv,
        { { "timed/UpdateQueryDeflateBomb/iterations:5/manual_time",
              "timed/UpdateQuerySameBytesPlain/iterations:5/manual_time" },
            { "timed/JoinLookupDeflateBomb/iterations:5/manual_time",
                "timed/JoinLookupSameBytesPlain/iterations:5/manual_time" },
            { "timed/PackageDeflateBomb/iterations:5/manual_time",
                "timed/PackageSameBytesPlain/iterations:5/manual_time" } });
    // Peak growth is measured after the timed runs, in fresh roads of its own, so it does not
    // disturb the timings.
    printPeaks();
    return result;
}
