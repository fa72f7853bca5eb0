// The log writer's cost: per record on the calling thread beside two bare QString::arg substitutions, and
// records per second sustained to the file beside a plain QFile write loop of the same lines.
#include "BenchRatios.h"
#include "services/WriteLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace {

constexpr int kBatchRecords = 100000;
const QMessageLogContext kContext(
    "src/cast/core/DiZazaDuviriCore.cpp", 214, "void DiZazaDuviriCore::onMessage()", "default");
const QString kMessage = QStringLiteral("offered \"mirro\"/\"onResponse\" to 17 processors, taken by MirroControl");

std::unique_ptr<WriteLog> startedWriter(const QString& folder)
{
    auto writer = std::make_unique<WriteLog>(nullptr, folder);
    writer->initLog();
    while (writer->logFilePath().isEmpty()) {
        QThread::msleep(1);
    }
    return writer;
}

void BM_BareArgFormat(benchmark::State& state)
{
    const QString time = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz");
    const QString tag = QStringLiteral("[Debug]");
    for (auto _ : state) {
        QString record = QString("[%1] %2").arg(time, tag)
            + QString("[%1][%2][%3][%4]\n")
                  .arg(kMessage, QString::fromUtf8(kContext.function), QString::number(kContext.line),
                      QString::fromUtf8(kContext.file));
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_BareArgFormat);

// What a thread that logs pays: time, format, tag and the append under the buffer lock.
void BM_WriteToFileCaller(benchmark::State& state)
{
    QTemporaryDir folder;
    auto writer = startedWriter(folder.path());
    for (auto _ : state) {
        writer->writeToFile(QtDebugMsg, kContext, kMessage);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteToFileCaller);

// A batch from queueing to the last byte on disk (the tear-down's final flush).
void BM_SustainedToFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto writer = startedWriter(folder.path());
        state.ResumeTiming();
        for (int i = 0; i < kBatchRecords; ++i) {
            writer->writeToFile(QtDebugMsg, kContext, kMessage);
        }
        writer.reset();
    }
    state.SetItemsProcessed(state.iterations() * kBatchRecords);
}
BENCHMARK(BM_SustainedToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same lines, already formatted, written by one thread straight to a file.
void BM_PlainFileWriteLoop(benchmark::State& state)
{
    const QString line = WriteLog::formatRecord(
        QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz"), "[Debug]", kContext, kMessage);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        QFile file(folder.filePath("plain.log"));
        file.open(QIODevice::WriteOnly | QIODevice::Append);
        for (int i = 0; i < kBatchRecords; ++i) {
            file.write(line.toUtf8());
        }
        file.flush();
        file.close();
    }
    state.SetItemsProcessed(state.iterations() * kBatchRecords);
}
BENCHMARK(BM_PlainFileWriteLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithRatios(argc, argv,
        { { "BM_WriteToFileCaller", "BM_BareArgFormat" },
            { "BM_SustainedToFile/real_time", "BM_PlainFileWriteLoop/real_time" } });
}
