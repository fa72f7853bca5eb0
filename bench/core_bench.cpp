// The casting layer's own cost: writing a wrapped message, and dispatching an incoming one that every
// processor is offered before the last takes it. The log hook and writer are installed as the program installs
// them, so the one debug record written on the way (the touch processor logs every text offered to it) is
// paid as in the program. Its anchor is what no dispatch can avoid: one bare RapidJSON parse of the same text
// plus one record of the same line handed to the writer.
#include "BenchRatios.h"
#include "RecordingCore.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkEnvelope.h"
#include "cast/core/ZkMessage.h"
#include "platform/ProgramEnvironment.h"
#include "services/LogHook.h"
#include "services/WriteLog.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <rapidjson/document.h>

namespace {

const std::string kRoomShare = R"({"address":"remoteshare","action":"onShareRoom","data":{"roomId":"482913"}})";
// The touch processor's record for the text above, and where it comes from (captured in main), so the anchor
// hands the writer the very same record.
const QString kRecord = QStringLiteral("address remoteshare action onShareRoom");
struct RecordSource
{
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
    const char* category = nullptr;
} g_recordSource;

void captureRecordSource(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (message == kRecord) {
        g_recordSource = { context.file, context.line, context.function, context.category };
    }
}

// Both sides start with the writer's queue empty, so neither inherits the other's backlog.
void waitForEmptyQueue()
{
    for (int i = 0; i < 1000 && WriteLog::getInstance()->pendingRecords() > 0; ++i) {
        QThread::msleep(10);
    }
}

void BM_WriteWrappedMessage(benchmark::State& state)
{
    for (auto _ : state) {
        ZkMessage inner("mirro", "request");
        inner.addData("type", std::string("screen"));
        inner.addData("name", std::string("Meeting room laptop"));
        inner.addData("deviceId", std::string("6f1c2a9e-44b1-4c55-9a57-1f7e3e8c0b21"));
        std::string text = ZkMessage::wrapForDevice("6f1c2a9e-44b1-4c55-9a57-1f7e3e8c0b21", inner);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteWrappedMessage);

void BM_RawParse(benchmark::State& state)
{
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(kRoomShare.c_str());
        benchmark::DoNotOptimize(document.IsObject());
    }
}
BENCHMARK(BM_RawParse);

void BM_RawParsePlusRecord(benchmark::State& state)
{
    WriteLog* writer = WriteLog::getInstance();
    const QMessageLogContext context(
        g_recordSource.file, g_recordSource.line, g_recordSource.function, g_recordSource.category);
    waitForEmptyQueue();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(kRoomShare.c_str());
        benchmark::DoNotOptimize(document.IsObject());
        writer->writeToFile(QtDebugMsg, context, kRecord);
    }
}
BENCHMARK(BM_RawParsePlusRecord)->MinTime(2.0);

// The two parts of a dispatch that the anchor mirrors: the bounded envelope parse, and the touch processor's
// record through the installed hook.
void BM_EnvelopeParse(benchmark::State& state)
{
    for (auto _ : state) {
        ZkEnvelope envelope;
        benchmark::DoNotOptimize(envelope.parse(kRoomShare));
    }
}
BENCHMARK(BM_EnvelopeParse);

void BM_RecordThroughHook(benchmark::State& state)
{
    const std::string address = "remoteshare";
    const std::string action = "onShareRoom";
    for (auto _ : state) {
        qDebug("address %s action %s", address.c_str(), action.c_str());
    }
}
BENCHMARK(BM_RecordThroughHook);

void BM_DispatchToLastProcessor(benchmark::State& state)
{
    bench::initRecordingCoreOnce();
    auto* bridge = DiZazaDuviriCore::getInstance();
    waitForEmptyQueue();
    for (auto _ : state) {
        bridge->onMessage(kRoomShare);
    }
}
BENCHMARK(BM_DispatchToLastProcessor)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir logFolder;
    ProgramEnvironment::standIn(WriteLog::kLogFolderVariable, logFolder.path().toStdString());
    bench::initRecordingCoreOnce();
    qInstallMessageHandler(captureRecordSource);
    DiZazaDuviriCore::getInstance()->onMessage(kRoomShare);
    qInstallMessageHandler(nullptr);
    LogHook::install();
    const int result = bench::runWithRatios(
        argc, argv, { { "BM_DispatchToLastProcessor/min_time:2.000", "BM_RawParsePlusRecord/min_time:2.000" } });
    DiZazaDuviriCore::getInstance()->shutdown();
    LogHook::remove();
    return result;
}
