// The casting layer's own cost: writing a wrapped message, and dispatching an incoming one that every
// processor is offered before the last takes it. The log hook and writer are installed as the program installs
// them, so the one debug record written on the way (the touch processor logs every text offered to it) is
// paid as in the program. Its anchor is what no dispatch can avoid: one bare RapidJSON parse of the same text
// plus one record of the same line handed to the writer.
#include "BenchRatios.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "cast/core/ZkEnvelope.h"
#include "cast/core/ZkMessage.h"
#include "platform/hub/record/RecordingHub.h"
#include "services/LogHook.h"
#include "services/WriteLog.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <rapidjson/document.h>

namespace {

const std::string kRoomShare = R"({"address":"remoteshare","action":"onShareRoom","data":{"roomId":"482913"}})";
// The touch processor's record for the text above, from a context of the same shape.
const QString kRecord = QStringLiteral("address remoteshare action onShareRoom");
const QMessageLogContext kContext("src/cast/remotecontrol/ZkRemoteControlProcessor.cpp", 28,
    "virtual bool ZkRemoteControlProcessor::onZkTMessage(const string&, const string&, const Value&, const string&)",
    "default");

void initServerOnce()
{
    static bool done = [] {
        setenv("OSTREVA_HUB", "record", 1);
        DiZazaDuviri::getInstance()->init();
        RecordingHub::current()->setTextKeepLimit(16);
        return true;
    }();
    (void)done;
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
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(kRoomShare.c_str());
        benchmark::DoNotOptimize(document.IsObject());
        writer->writeToFile(QtDebugMsg, kContext, kRecord);
    }
}
BENCHMARK(BM_RawParsePlusRecord);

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
    initServerOnce();
    auto* bridge = DiZazaDuviriCore::getInstance();
    for (auto _ : state) {
        bridge->onMessage(kRoomShare);
    }
}
BENCHMARK(BM_DispatchToLastProcessor);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir logFolder;
    qputenv(WriteLog::kLogFolderVariable, logFolder.path().toUtf8());
    LogHook::install();
    const int result = bench::runWithRatios(argc, argv, { { "BM_DispatchToLastProcessor", "BM_RawParsePlusRecord" } });
    DiZazaDuviriCore::getInstance()->shutdown();
    LogHook::remove();
    return result;
}
