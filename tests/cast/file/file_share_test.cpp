/*
 * Tests the file manager in both directions. Receiver messages are checked against the listener
 * calls they cause, manager calls against the exact text they send, and offered file addresses
 * against the host the manager was last given. Inbound rows run on the server's manager, which is
 * set up once with a recording listener and kReceiverHost, so all rows share one log. The other
 * tests build their own FileManager with a separate log. ReceiverUrl::isOnHost is tested directly
 * against a table of addresses.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "cast/file/ReceiverUrl.h"
#include "support/InboundCase.h"
#include "support/LogCapture.h"
#include "support/OutboundCase.h"
#include "support/TestHub.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// The host serverLog sets, so onSendFile rows pass only for plain http addresses on it.
constexpr const char* kReceiverHost = "192.168.3.40";

// Writes each call as one log line, prefixed with the tag so listeners sharing a log can be told
// apart.
class RecordingFileListener : public IFileListener
{
public:
    explicit RecordingFileListener(CallLog& log, std::string tag = {})
        : log_(log)
        , tag_(std::move(tag))
    {
    }
    void onSendFile(const std::string& file, const std::string& ofile, const std::string& deviceId) override
    {
        log_.add(tag_ + "sendFile " + file + "|" + ofile + "|" + deviceId);
    }
    void onUpdatePlayState(std::string file, int state, std::string deviceId) override
    {
        log_.add(tag_ + "playState " + file + "|" + std::to_string(state) + "|" + deviceId);
    }
    void onUpdatePosition(std::string file, std::string position, std::string deviceId) override
    {
        log_.add(tag_ + "position " + file + "|" + position + "|" + deviceId);
    }
    void onUpdateDuration(std::string file, std::string duration, std::string deviceId) override
    {
        log_.add(tag_ + "duration " + file + "|" + duration + "|" + deviceId);
    }
    void onPreviewFile(const std::string& id, std::string deviceId) override
    {
        log_.add(tag_ + "preview " + id + "|" + deviceId);
    }

private:
    CallLog& log_;
    std::string tag_;
};

// Starts the shared server before asking it for its file manager.
std::shared_ptr<FileManager> files()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getFileManager();
}

// The server's file manager with one recording listener, connected to kReceiverHost; once per process.
CallLog& serverLog()
{
    static CallLog log;
    static std::once_flag once;
    // Done once so the shared manager keeps exactly one recording listener across all rows.
    std::call_once(once, [] {
        files()->addFileListener(std::make_shared<RecordingFileListener>(log));
        // Also sends an updateStaticHost message, as the StaticHost outbound row shows.
        files()->updateStaticHost(kReceiverHost);
    });
    return log;
}

// Wraps data as the file module's message; data goes in as written and must already be JSON. For
// example, file("start", "{}") gives {"address":"file","action":"start","data":{}}.
std::string file(const std::string& action, const std::string& data)
{
    return R"({"address":"file","action":")" + action + R"(","data":)" + data + "}";
}

class FileInbound : public testing::TestWithParam<InboundCase>
{
};

// Each kind of file message is forwarded only in certain cases. onSendFile passes on only a plain
// http address on kReceiverHost that comes with an ofile. A play state must be a number and have a
// deviceId, so "2" as text is dropped. onUpdatePosition reports a non-empty duration as a duration
// and otherwise the position, and drops a duration given as a number. A message for the address
// files is ignored.
TEST_P(FileInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(serverLog());
}

// The file processor never takes a message: every row goes on to the processors after it.
INSTANTIATE_TEST_SUITE_P(File, FileInbound,
    testing::Values(InboundCase { "SendFileFromTheReceiversServer",
                        file("onSendFile",
                            R"({"file":"http://192.168.3.40:8080/shot 1.png","ofile":"shot 1.png","deviceId":"tv1"})"),
                        { "sendFile http://192.168.3.40:8080/shot 1.png|shot 1.png|tv1" }, false },
        InboundCase { "SendFileFromAnotherHost",
            file("onSendFile", R"({"file":"http://10.1.1.1:8080/a.png","ofile":"a.png","deviceId":"tv1"})"), {},
            false },
        InboundCase { "SendFileWithUserPartHidingAnotherHost",
            file("onSendFile", R"({"file":"http://192.168.3.40:80@10.1.1.1/a.png","ofile":"a","deviceId":"tv1"})"), {},
            false },
        InboundCase { "SendFileOverHttps",
            file("onSendFile", R"({"file":"https://192.168.3.40/a.png","ofile":"a.png","deviceId":"tv1"})"), {},
            false },
        InboundCase { "SendFileAsLocalPath",
            file("onSendFile", R"({"file":"/etc/passwd.png","ofile":"passwd.png","deviceId":"tv1"})"), {}, false },
        InboundCase { "SendFileWithoutOfile",
            file("onSendFile", R"({"file":"http://192.168.3.40/a.png","deviceId":"tv1"})"), {}, false },
        InboundCase { "PlayState", file("onUpdatePlayState", R"({"file":"f.mp4","state":2,"deviceId":"tv1"})"),
            { "playState f.mp4|2|tv1" }, false },
        InboundCase { "PlayStateAsText", file("onUpdatePlayState", R"({"file":"f.mp4","state":"2","deviceId":"tv1"})"),
            {}, false },
        InboundCase {
            "PlayStateWithoutDeviceId", file("onUpdatePlayState", R"({"file":"f.mp4","state":1})"), {}, false },
        InboundCase { "DurationWithoutPosition",
            file("onUpdatePosition", R"({"file":"f.mp4","duration":"900","deviceId":"tv1"})"),
            { "duration f.mp4|900|tv1" }, false },
        InboundCase { "EmptyDurationMeansPosition",
            file("onUpdatePosition", R"({"file":"f.mp4","duration":"","position":"3000","deviceId":"tv1"})"),
            { "position f.mp4|3000|tv1" }, false },
        InboundCase { "PositionWithoutDuration",
            file("onUpdatePosition", R"({"file":"f.mp4","position":"1500","deviceId":"tv1"})"),
            { "position f.mp4|1500|tv1" }, false },
        InboundCase {
            "NeitherPositionNorDuration", file("onUpdatePosition", R"({"file":"f.mp4","deviceId":"tv1"})"), {}, false },
        InboundCase { "DurationAsNumber",
            file("onUpdatePosition", R"({"file":"f.mp4","duration":900,"position":"1","deviceId":"tv1"})"), {}, false },
        InboundCase {
            "PreviewFile", file("onPreviewFile", R"({"id":"7","deviceId":"tv1"})"), { "preview 7|tv1" }, false },
        InboundCase { "PreviewFileWithoutId", file("onPreviewFile", R"({"deviceId":"tv1"})"), {}, false },
        InboundCase { "UnknownAction", file("onDelete", R"({"id":"7","deviceId":"tv1"})"), {}, false },
        InboundCase { "OtherModule",
            R"({"address":"files","action":"onPreviewFile","data":{"id":"7","deviceId":"tv1"}})", {}, false }),
    InboundCase::testName);

class FileOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(FileOutbound, SendsExactlyTheText)
{
    GetParam().check();
}

// The file list writes each entry as id, url and name. sendFile repeats the path as ofile.
// setPreviewFile puts the id before the device. updateStaticHost writes the host under both keys.
INSTANTIATE_TEST_SUITE_P(File, FileOutbound,
    testing::Values(OutboundCase { "StartServer", [] { files()->start(); }, { file("start", "{}") } },
        OutboundCase { "FileList",
            [] {
                // The second path holds quotes, which must appear escaped as \" in the text sent.
                files()->setFileList(
                    { { "1", "/home/u/a.mp4", "a.mp4" }, { "2", "/home/u/b \"x\".mp3", "b.mp3" } }, "dev1");
            },
            { file("setFileList",
                R"({"to":"dev1","list":[{"id":"1","url":"/home/u/a.mp4","name":"a.mp4"},{"id":"2","url":"/home/u/b \"x\".mp3","name":"b.mp3"}]})") } },
        OutboundCase { "EmptyFileList", [] { files()->setFileList({}, "dev1"); },
            { file("setFileList", R"({"to":"dev1","list":[]})") } },
        OutboundCase { "SendFile", [] { files()->sendFile("/tmp/a.mp4", "dev1"); },
            { file("sendFile", R"({"to":"dev1","file":"/tmp/a.mp4","ofile":"/tmp/a.mp4"})") } },
        OutboundCase { "PreviewFileTakesTheIdFirst", [] { files()->setPreviewFile("7", "dev1"); },
            { file("setPreviewFile", R"({"to":"dev1","id":"7"})") } },
        OutboundCase { "PlayState", [] { files()->updateStatus(2, "f", "dev1", false); },
            { file("updatePlayState", R"({"to":"dev1","file":"f","state":2,"isPlayer":false})") } },
        OutboundCase { "Position", [] { files()->updatePosition("f", "1500", "dev1", true); },
            { file("updatePosition", R"({"to":"dev1","file":"f","position":"1500","isPlayer":true})") } },
        OutboundCase { "StaticHost", [] { files()->updateStaticHost("X"); },
            { file("updateStaticHost", R"({"updateStaticHost":"X","host":"X"})") } }),
    OutboundCase::testName);

TEST(FileShare, ListenersHearEachReportInTheOrderAdded)
{
    CallLog log;
    // A separate manager, so the server's recording listener hears none of these calls.
    auto manager = std::make_shared<FileManager>();
    manager->addFileListener(std::make_shared<RecordingFileListener>(log, "1:"));
    manager->addFileListener(std::make_shared<RecordingFileListener>(log, "2:"));
    manager->onPreviewFile("7", "tv1");
    EXPECT_EQ(log.take(), (std::vector<std::string> { "1:preview 7|tv1", "2:preview 7|tv1" }));
}

TEST(FileShare, OfferedFilesMustComeFromTheHostLastConnected)
{
    TestHub::server();
    CallLog log;
    auto manager = std::make_shared<FileManager>();
    manager->addFileListener(std::make_shared<RecordingFileListener>(log));
    const std::string first = "http://10.0.0.5:8080/s.png";
    const std::string second = "http://10.0.0.6:8080/s.png";

    // No host has been set yet, so the offer is dropped.
    manager->onSendFile(first, "s.png", "tv1");
    EXPECT_TRUE(log.take().empty()) << "nothing is fetched before a receiver is connected";
    manager->updateStaticHost("10.0.0.5");
    manager->onSendFile(first, "s.png", "tv1");
    manager->onSendFile(second, "s.png", "tv2");
    manager->updateStaticHost("10.0.0.6");
    manager->onSendFile(first, "s.png", "tv1");
    manager->onSendFile(second, "s.png", "tv2");
    EXPECT_EQ(log.take(),
        (std::vector<std::string> { "sendFile " + first + "|s.png|tv1", "sendFile " + second + "|s.png|tv2" }));
}

TEST(FileShare, RefusedFileAddressIsLogged)
{
    TestHub::server();
    CallLog log;
    auto manager = std::make_shared<FileManager>();
    manager->addFileListener(std::make_shared<RecordingFileListener>(log));
    manager->updateStaticHost("10.0.0.5");
    // Captures Qt warnings from here on so the refusal's log line can be compared.
    LogCapture warnings(QtWarningMsg);
    manager->onSendFile("http://10.0.0.9/s.png", "s.png", "tv1");
    EXPECT_TRUE(log.take().empty());
    // The warning quotes both the receiver id and the refused address.
    EXPECT_EQ(warnings.take(),
        std::vector<std::string> { "Refused a file address from receiver \"tv1\" : \"http://10.0.0.9/s.png\"" });
}

// One address, the host it is checked against, and whether isOnHost should accept it.
struct UrlCase
{
    const char* text;
    const char* host;
    bool accepted;
};

TEST(ReceiverUrl, AcceptsOnlyPlainHttpOnTheReceiversHost)
{
    // Scheme and host match without regard to case, and an empty port after the colon passes.
    // Refused are: a host that merely starts with the given one, any user part, another scheme, a
    // missing scheme, a port of 99999, an empty given host, a given host carrying a path, and an
    // empty host in the address.
    const UrlCase cases[] = {
        { "http://10.0.0.5:8080/a.png", "10.0.0.5", true },
        { "http://10.0.0.5/dir/a b.png?x=1", "10.0.0.5", true },
        { "HTTP://Receiver.Local:1/a.png", "receiver.local", true },
        { "http://10.0.0.5:", "10.0.0.5", true },
        { "http://10.0.0.50/a.png", "10.0.0.5", false },
        { "http://10.0.0.5:80@10.0.0.6/a.png", "10.0.0.5", false },
        { "http://user@10.0.0.5/a.png", "10.0.0.5", false },
        { "https://10.0.0.5/a.png", "10.0.0.5", false },
        { "file:///10.0.0.5/a.png", "10.0.0.5", false },
        { "//10.0.0.5/a.png", "10.0.0.5", false },
        { "http://10.0.0.5:99999/a.png", "10.0.0.5", false },
        { "http://10.0.0.5/a.png", "", false },
        { "http://10.0.0.5/a.png", "10.0.0.5/a", false },
        { "http:///a.png", "", false },
    };
    // Each failure names the address and host.
    for (const auto& row : cases) {
        EXPECT_EQ(ReceiverUrl::isOnHost(row.text, row.host), row.accepted) << row.text << " on " << row.host;
    }
}

} // namespace
