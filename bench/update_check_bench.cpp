// The update package's check after its download, for packages a hostile update service could hand out: one of a
// million harmless entries and one whose single entry of 100 GiB of zeros (104 MB on the wire) takes long to list.
// Each goes the whole road, from the download to the outcome, with the real installer; the figures are the GUI
// thread's longest gap and the peak memory growth. Anchor: the same bytes over the same road with a check that
// answers at once, so what remains is the check's own share; beside them the check of a package as a real one.
#include "BenchRatios.h"
#include "BenchWait.h"
#include "PeakMemory.h"
#include "platform/update/linux/TarPackageInstaller.h"
#include "support/HostilePackage.h"
#include "support/LoopbackHttpServer.h"
#include "update/UpdateManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <string>

namespace {
constexpr int kManyEntries = 1000000;
constexpr qint64 kZeroMiB = 100 * 1024;
// Past the old code's two listings of 30 s each.
constexpr int kRoadWaitMs = 180000;

// The loopback update service on a thread of its own, so its writes are not counted as the window's.
class ServiceThread
{
public:
    ServiceThread()
    {
        m_thread.start();
        m_home->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_home,
            [this] {
                m_server = new LoopbackHttpServer(m_home);
                m_server->start();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServiceThread()
    {
        QMetaObject::invokeMethod(
            m_home, [this] { delete m_home; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString serve(const QString& path, const QByteArray& bytes)
    {
        QMetaObject::invokeMethod(
            m_home,
            [&] {
                m_server->setRoute(path, { 200, "application/gzip", bytes });
            },
            Qt::BlockingQueuedConnection);
        return m_server->url(path).toString();
    }

private:
    QThread m_thread;
    QObject* m_home = new QObject;
    LoopbackHttpServer* m_server = nullptr;
};

// Passes every package at once: the road without the check.
class AtOnce : public IPackageInstaller
{
public:
    bool check(const QString&) override { return true; }
    Outcome install(const QString&, const QString&) override { return Outcome::Failed; }
};

struct Fixture
{
    Fixture()
        : plain(service.serve("/plain.tar.gz", HostilePackage::manyEntries(0)))
        , manyEntries(service.serve("/many.tar.gz", HostilePackage::manyEntries(kManyEntries)))
        , slowToList(service.serve("/slow.tar.gz", HostilePackage::slowToList(kZeroMiB)))
    {
    }
    ServiceThread service;
    // The three entries a real package holds.
    QString plain;
    QString manyEntries;
    QString slowToList;
    QTemporaryDir work;
};

// Made once, before anything is measured; gone before the application object.
std::unique_ptr<Fixture> made;

Fixture& fixture()
{
    if (!made) {
        made = std::make_unique<Fixture>();
    }
    return *made;
}

// One download to its outcome; the GUI thread's longest gap meanwhile, in ms.
double road(const QString& url, bool realCheck, std::string* outcome)
{
    UpdateManager manager;
    manager.setDownloadDir(QDir(fixture().work.path()).filePath("Downloads"));
    if (realCheck) {
        manager.setPackageInstaller(std::make_shared<TarPackageInstaller>(
            TarPackageInstaller::Target { fixture().work.filePath("apps/ostreva"), "ostreva", 1, 1 }));
    } else {
        manager.setPackageInstaller(std::make_shared<AtOnce>());
    }
    bool ended = false;
    QObject::connect(&manager, &UpdateManager::errorOccurred, [&](const QString& error) {
        *outcome = "refused: " + error.toStdString();
        ended = true;
    });
    QObject::connect(&manager, &UpdateManager::downloadFinished, [&](const QString& path) {
        *outcome = "saved";
        QFile::remove(path);
        ended = true;
    });
    manager.downloadUpdate(url);
    return bench::longestGuiGapMs([&] { return ended; }, kRoadWaitMs);
}

void BM_Check(benchmark::State& state, QString Fixture::*package, bool realCheck)
{
    std::string outcome;
    for (auto _ : state) {
        double gapMs = 0;
        const double peakMiB = bench::peakGrowthMiB([&] { gapMs = road(fixture().*package, realCheck, &outcome); });
        state.SetIterationTime(gapMs / 1000.0);
        state.counters["PeakGrowthMiB"] = peakMiB;
    }
    state.SetLabel(outcome);
}

// One run each: a road is long, and its first run has paid the one-off costs already (see main).
void registerRoads()
{
    const struct
    {
        const char* name;
        QString Fixture::*package;
        bool realCheck;
    } roads[] = {
        { "PlainLongestGuiGap", &Fixture::plain, true },
        { "ManyEntriesLongestGuiGap", &Fixture::manyEntries, true },
        { "ManyEntriesNoCheckLongestGuiGap", &Fixture::manyEntries, false },
        { "SlowToListLongestGuiGap", &Fixture::slowToList, true },
        { "SlowToListNoCheckLongestGuiGap", &Fixture::slowToList, false },
    };
    for (const auto& road : roads) {
        benchmark::RegisterBenchmark(
            (std::string("BM_Check/") + road.name).c_str(), BM_Check, road.package, road.realCheck)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Every refusal is logged; the figures are what matters here.
    QLoggingCategory::setFilterRules("*.debug=false\n*.warning=false\n*.info=false");
    // The first road of each size pays one-off costs (the network's buffers, the worker, tar's first start).
    std::string outcome;
    road(fixture().plain, true, &outcome);
    road(fixture().manyEntries, false, &outcome);
    road(fixture().slowToList, false, &outcome);
    registerRoads();
    const int result = bench::runWithRatios(argc, argv,
        { { "BM_Check/ManyEntriesLongestGuiGap/iterations:1/manual_time",
              "BM_Check/ManyEntriesNoCheckLongestGuiGap/iterations:1/manual_time" },
            { "BM_Check/SlowToListLongestGuiGap/iterations:1/manual_time",
                "BM_Check/SlowToListNoCheckLongestGuiGap/iterations:1/manual_time" } });
    made.reset();
    return result;
}
