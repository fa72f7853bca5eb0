// The shared-video status adaptor: reports in, user actions out, and received screenshots saved.
#include "DesktopSandbox.h"
#include "media/player/FileDownloader.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestHub.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Makes std::string storable in QVariant, so QSignalSpy can record the stop and preview signals'
// arguments and value<std::string>() can read them back.
Q_DECLARE_METATYPE(std::string)

namespace {

TEST(StatusAdaptor, MediaTypesFollowTheExtensionWhateverItsCase)
{
    // The lookup ignores case ("JPG", "Flac") but not surrounding spaces: "png " gives no type.
    // Unknown and empty extensions both give an empty type.
    const std::pair<const char*, const char*> cases[] = {
        { "JPG", "image" },
        { "webp", "image" },
        { "MP4", "video" },
        { "rmvb", "video" },
        { "Flac", "audio" },
        { "txt", "" },
        { "", "" },
        { "png ", "" },
    };
    for (const auto& [extension, type] : cases) {
        EXPECT_EQ(MediaPlayerStatusAdaptor::getMediaType(extension), type) << extension;
    }
}

TEST(StatusAdaptor, ExtensionComesFromTheUrlPathSoAQueryCannotHideIt)
{
    // Only the text after the last dot of the URL path counts. A query or fragment is dropped,
    // case is kept ("JPG"), a bare "png" is its own extension, and "holiday.tar.gz" gives "gz".
    const std::pair<const char*, const char*> cases[] = {
        { "http://10.0.0.5:8080/shots/a.JPG", "JPG" },
        { "http://10.0.0.5/shot.png?size=full", "png" },
        { "http://10.0.0.5/shot.png#top", "png" },
        { "http://10.0.0.5/movie.mp4", "mp4" },
        { "png", "png" },
        { "holiday.tar.gz", "gz" },
    };
    for (const auto& [file, extension] : cases) {
        EXPECT_EQ(MediaPlayerStatusAdaptor::extensionOf(file), extension) << file;
    }
}

TEST(StatusAdaptor, PositionTextsAreReadAsLeadingNumbers)
{
    // Leading spaces are skipped and digits are read up to the first non-digit, so "12abc" is 12
    // and "3.9" is 3. No digits, or a value beyond qlonglong's range, gives nullopt.
    const std::pair<const char*, std::optional<qlonglong>> cases[] = {
        { "12500", 12500 },
        { "-5", -5 },
        { "  42", 42 },
        { "12abc", 12 },
        { "3.9", 3 },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(MediaPlayerStatusAdaptor::readNumber(text), value) << '"' << text << '"';
    }
}

TEST(StatusAdaptor, ReportsBecomeSignals)
{
    MediaPlayerStatusAdaptor adaptor;
    QSignalSpy play(&adaptor, &MediaPlayerStatusAdaptor::emit_onPlay);
    QSignalSpy pause(&adaptor, &MediaPlayerStatusAdaptor::emit_onPause);
    QSignalSpy stop(&adaptor, &MediaPlayerStatusAdaptor::emit_onStop);
    QSignalSpy seek(&adaptor, &MediaPlayerStatusAdaptor::emit_onSeek);
    QSignalSpy duration(&adaptor, &MediaPlayerStatusAdaptor::emit_onUpdateDuration);
    QSignalSpy preview(&adaptor, &MediaPlayerStatusAdaptor::emit_onPreviewFile);
    QSignalSpy download(&adaptor, &MediaPlayerStatusAdaptor::startDownload);

    // States 1, 2 and 3 emit play, pause and stop once each. State 7 emits none of the spied
    // signals, which the counts below and later confirm.
    adaptor.onUpdatePlayState("a.mp4", 1, "tv1");
    adaptor.onUpdatePlayState("a.mp4", 2, "tv1");
    adaptor.onUpdatePlayState("a.mp4", 3, "tv1");
    adaptor.onUpdatePlayState("a.mp4", 7, "tv1");
    EXPECT_EQ(play.count(), 1);
    EXPECT_EQ(pause.count(), 1);
    ASSERT_EQ(stop.count(), 1);
    EXPECT_EQ(stop.at(0).at(0).value<std::string>(), "a.mp4");

    // Both reports go through readNumber. The empty position and the duration "soon" emit nothing,
    // while the negative position "-5" is passed on unchanged.
    adaptor.onUpdatePosition("a.mp4", "-5", "tv1");
    adaptor.onUpdatePosition("a.mp4", "", "tv1");
    adaptor.onUpdateDuration("a.mp4", "36000", "tv1");
    adaptor.onUpdateDuration("a.mp4", "soon", "tv1");
    ASSERT_EQ(seek.count(), 1);
    EXPECT_EQ(seek.at(0).at(0).toLongLong(), -5);
    ASSERT_EQ(duration.count(), 1);
    EXPECT_EQ(duration.at(0).at(0).toLongLong(), 36000);

    adaptor.onPreviewFile("file-2", "tv1");
    ASSERT_EQ(preview.count(), 1);
    EXPECT_EQ(preview.at(0).at(0).value<std::string>(), "file-2");

    // A sent file is logged, not printed.
    testing::internal::CaptureStdout();
    LogCapture debug(QtDebugMsg);
    // Both URLs are logged, but only the png starts a download. The MP4 is not downloaded, and the
    // download receives the whole URL, query included.
    adaptor.onSendFile("http://10.0.0.5/movie.MP4", "", "tv1");
    adaptor.onSendFile("http://10.0.0.5/shot.png?v=1", "", "tv1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(debug.take(),
        (std::vector<std::string> { "got file url:::::::::::::http://10.0.0.5/movie.MP4",
            "got file url:::::::::::::http://10.0.0.5/shot.png?v=1" }));
    ASSERT_EQ(download.count(), 1);
    EXPECT_EQ(download.at(0).at(0).toString(), "http://10.0.0.5/shot.png?v=1");
}

TEST(StatusAdaptor, UserActionsGoToTheReceiverThroughTheFileManager)
{
    auto hub = TestHub::server();
    MediaPlayerStatusAdaptor adaptor;
    adaptor.setInfo("clip.mp4", "tv1");
    // Clearing after setInfo discards anything it sent, so only the two user actions below are
    // counted.
    hub->clear();
    adaptor.changeState(2);
    adaptor.changePosition(61500);
    // Each action is its own file message carrying isPlayer false. The state goes as the number 2,
    // but the position goes as the string "61500".
    ASSERT_TRUE(hub->waitForTextCount(2, TestHub::kWaitMs));
    EXPECT_EQ(hub->texts(),
        (std::vector<std::string> {
            R"({"address":"file","action":"updatePlayState","data":{"to":"tv1","file":"clip.mp4","state":2,"isPlayer":false}})",
            R"({"address":"file","action":"updatePosition","data":{"to":"tv1","file":"clip.mp4","position":"61500","isPlayer":false}})" }));
}

TEST(StatusAdaptor, AReceivedScreenshotIsSavedToTheDesktopAndReported)
{
    DesktopSandbox desktop;
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    // The route serves a real PNG. The adaptor saves it in the sandboxed desktop's screenshot
    // folder under the path's file name, "screen.png", with the query dropped.
    server.setRoute("/screen.png", { 200, "image/png", screenshotPng() });

    auto adaptor = std::make_unique<MediaPlayerStatusAdaptor>();
    QSignalSpy result(adaptor.get(), &MediaPlayerStatusAdaptor::emit_onScreenShotResult);
    adaptor->onSendFile(server.url("/screen.png?t=1").toString().toStdString(), "", "tv1");
    // The result signal comes only after the download finishes, hence the wait instead of an
    // immediate check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.count() == 1; }, 10000));
    EXPECT_EQ(result.at(0).at(0).toString(), "Screenshot \"screen.png\" successfully saved to desktop");
    EXPECT_TRUE(desktop.screenshots().exists("screen.png"));
    // Going away ends the download thread (and its downloader) without hanging.
    adaptor.reset();
}

// The download thread is held inside one step, as a long decode would hold it. Going away must not wait for
// that step: a watchdog opens it only when the adaptor has not gone by then. Once the step returns, the thread
// and the downloader go away on their own.
TEST(StatusAdaptor, GoingAwayDoesNotWaitForAStepOfTheDownloadThread)
{
    constexpr int kWaitMs = 10000;
    auto adaptor = std::make_unique<MediaPlayerStatusAdaptor>();
    // The download thread is a QObject child of the adaptor; the QPointer becomes null once that
    // thread object is deleted.
    QPointer<QThread> thread = adaptor->findChild<QThread*>();
    ASSERT_FALSE(thread.isNull());
    std::atomic<bool> downloaderGone { false };
    // The flag is atomic because destroyed is emitted on whatever thread deletes the downloader.
    QObject::connect(adaptor->downloader(), &QObject::destroyed, [&downloaderGone] { downloaderGone = true; });
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> held { false };
    // Queued to the downloader, the lambda runs on the download thread and blocks that thread
    // until the gate opens.
    QMetaObject::invokeMethod(
        adaptor->downloader(),
        [opened, &held] {
            held = true;
            opened.wait();
        },
        Qt::QueuedConnection);
    // Waiting for held ensures the thread is already inside the blocked step before the adaptor is
    // destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, kWaitMs));

    std::promise<void> gone;
    std::future<void> goneFuture = gone.get_future();
    std::atomic<bool> openedByWatchdog { false };
    // The watchdog always opens the gate, so the held step always ends. It records a timeout only
    // when reset has not returned within kWaitMs.
    std::thread watchdog([&] {
        if (goneFuture.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::timeout) {
            openedByWatchdog = true;
        }
        gate.set_value();
    });
    // If destruction waited for the blocked step, reset would return only after the watchdog
    // opened the gate, and openedByWatchdog would be true.
    adaptor.reset();
    gone.set_value();
    watchdog.join();
    EXPECT_FALSE(openedByWatchdog) << "going away waited for the held step";

    // Once the gate is open, the thread object and the downloader must both be deleted, even
    // though the adaptor no longer exists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull() && downloaderGone; }, kWaitMs))
        << "the download thread or its downloader was left behind";
}

} // namespace
