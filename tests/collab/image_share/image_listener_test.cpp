// The image listener as the hub drives it: calls from a thread of their own, pictures from a web server on
// loopback, signals on the main thread. Offers, crops, comparisons, order, limits and release.
#include "ImageShareTestKit.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageListener.h"
#include "media/NetworkImageDecoder.h"
#include "platform/hub/sim/SimHttpServer.h"
#include "support/CaseLabel.h"
#include "support/LogCapture.h"
#include "support/PictureBytes.h"
#include "support/TestHub.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {
using namespace imageshare;

// The receiver's host. The listener fetches only from this host.
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kDevice = "tv1";
// Per-download cap and whole-set cap on bytes received: 100 KiB and 150 KiB.
constexpr qint64 kMaxBytes = 100 * 1024;
constexpr qint64 kMaxSetBytes = 150 * 1024;
// Short enough that a stalled download is given up within the test's wait.
constexpr int kShortTimeLimitMs = 1500;

SimHttpServer::Route route(const QByteArray& body, int status = 200)
{
    SimHttpServer::Route made;
    made.body = body.toStdString();
    made.status = status;
    return made;
}

// Runs the call the way the hub does: on a thread of its own, which must come back at once.
void fromHub(const std::function<void()>& call)
{
    std::thread hub(call);
    hub.join();
}

class ImageListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestHub::server();
        DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost(kHost);
        server.serve("/p/1.png", route(png(40, 30, Qt::red)));
        server.serve("/p/2.png", route(png(30, 40, Qt::green)));
        server.serve("/p/3.png", route(png(20, 20, Qt::blue)));
        server.serve("/p/404", route("missing", 404));
        // A redirect status carrying a picture body. Only a 200 response counts.
        server.serve("/p/moved", route(png(10, 10, Qt::red), 302));
        server.serve("/p/text", route("plain words, no picture"));
        auto stall = route(png(10, 10, Qt::red));
        // The server holds this response open and never finishes it.
        stall.stall = true;
        server.serve("/p/stall", stall);
        // 1 KiB over the per-download cap.
        server.serve("/p/big", route(QByteArray(kMaxBytes + 1024, 'b')));
        // A small PNG whose header claims 30000 x 30000.
        server.serve("/p/huge", route(pngClaiming(30000, 30000)));
        // Each body is 60 KiB and not a picture. Two fit the 150 KiB set cap, and a third would
        // make 180 KiB.
        for (const char* path : { "/p/s1", "/p/s2", "/p/s3" }) {
            server.serve(path, route(QByteArray(60 * 1024, 's')));
        }
        server.serve("/p/4.jpg", route(encoded(filled(40, 30, Qt::red), "JPEG")));
        server.serve("/p/5.gif", route(gif()));
        server.serve("/p/6.bmp", route(encoded(filled(30, 20, Qt::red), "BMP")));
        server.serve("/p/small.svg", route(svg(40, 30)));
        server.serve("/p/8192.svg", route(svg(8192, 8192)));
        // A side of 16385 pixels in a single row.
        server.serve("/p/wide.png", route(monoPng(16385, 1)));
        // A few kilobytes each: text that inflates past the bound, and far more scans than it allows.
        server.serve("/p/text.png",
            route(PictureBytes::png(1, 1, { PictureBytes::zTXt(int(2 * NetworkImageDecoder::kMaxPngMetadataBytes)) })));
        // Far more scans than the decoder allows.
        server.serve("/p/scans.jpg", route(PictureBytes::progressiveJpeg(64, 64, 1000)));
        // A progressive JPEG that the decoder is expected to show at 40 x 30.
        server.serve("/p/progressive.jpg", route(PictureBytes::progressiveJpeg(40, 30, 9, 3)));
        ASSERT_TRUE(server.start(kHost));
        // Text substituted for $P in lists and urls.
        port = QString::number(server.port());
        listener = std::make_shared<ImageListener>();
        listener->setLimits({ kShortTimeLimitMs, kMaxBytes, kMaxSetBytes });
    }

    // Ends the listener's worker and any open download before the fixture's members go away.
    void TearDown() override { listener->release(); }

    // Entries such as "b=$P/p/1.png" become "<port>/p/1.png", and the listener joins them with the
    // host.
    QString located(QString text) const { return text.replace("$P", port); }

    // Offers the list from the hub and waits for the set it gives.
    QList<q_image> offer(const QString& list, const QString& host = kHost)
    {
        // The spy is made before the call, so a set emitted before the wait starts is still
        // caught. Only the first set is returned.
        QSignalSpy sets(listener.get(), &ImageListener::signOnGetImageList);
        fromHub([&] { listener->onGetImageList(kDevice, list.toStdString(), host.toStdString()); });
        if (!waitFor([&] { return !sets.isEmpty(); })) {
            ADD_FAILURE() << "no set for " << list.toStdString();
            return {};
        }
        EXPECT_EQ(sets.first().at(0).value<std::string>(), kDevice);
        return sets.first().at(1).value<QList<q_image>>();
    }

    // Offers the list as the receiver does, a text through the hub to the registered listener.
    QList<q_image> offerFromHub(const QString& list)
    {
        // Registers the listener with the hub, so the delivered text reaches it.
        listener->init();
        QSignalSpy sets(listener.get(), &ImageListener::signOnGetImageList);
        TestHub::deliver(R"({"address":"imageplayer","action":"onGetImageList","data":{"deviceId":"tv1","list":")"
            + list.toStdString() + R"(","host":"127.0.0.1"}})");
        if (!waitFor([&] { return !sets.isEmpty(); })) {
            ADD_FAILURE() << "no set for " << list.toStdString();
            return {};
        }
        return sets.first().at(1).value<QList<q_image>>();
    }

    // Paths in the order the server received them.
    QStringList requested() const
    {
        QStringList paths;
        for (const auto& request : server.requests()) {
            paths.append(QString::fromStdString(request.path));
        }
        return paths;
    }

    SimHttpServer server;
    QString port;
    std::shared_ptr<ImageListener> listener;
};

struct OfferCase
{
    const char* name;
    const char* list;
    const char* host;
    QStringList ids;
    QList<bool> nulls;
    QStringList paths;
};

void PrintTo(const OfferCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageOffers : public ImageListenerTest, public ::testing::WithParamInterface<OfferCase>
{
};

TEST_P(ImageOffers, GiveTheirPicturesInOrderFromTheReceiverOnly)
{
    const auto& row = GetParam();
    // The listener fetches each entry from the given host and port.
    const QList<q_image> set = offer(located(row.list), row.host);
    QStringList ids;
    QList<bool> nulls;
    for (const auto& image : set) {
        ids.append(image.id);
        nulls.append(image.pixmap.isNull());
        // Every url the set gives is built from the loopback host, the server's port and a path
        // under /p/.
        EXPECT_TRUE(image.url.startsWith(QStringLiteral("http://127.0.0.1:") + port + "/p/"))
            << image.url.toStdString();
    }
    EXPECT_EQ(ids, row.ids);
    EXPECT_EQ(nulls, row.nulls);
    EXPECT_EQ(requested(), row.paths);
}

// Entries that fail to download or that arrive with a status other than 200 are dropped. A body
// that is not a picture, or whose header is too large, stays with a null pixmap. Malformed entries
// are skipped without a request. In HostileLocations each location carries a user part, query,
// port 0 or 70000, space, backslashes, fragment, missing slash or leading colon, and none is
// fetched. A host other than the receiver's fetches nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ImageOffers,
    ::testing::Values(OfferCase { "TwoEntries", "a=1&b=$P/p/1.png,a=2&b=$P/p/2.png", kHost, { "1", "2" },
                          { false, false }, { "/p/1.png", "/p/2.png" } },
        OfferCase {
            "FirstNotFound", "a=1&b=$P/p/404,a=2&b=$P/p/2.png", kHost, { "2" }, { false }, { "/p/404", "/p/2.png" } },
        OfferCase { "OnlySuccessCounts", "a=1&b=$P/p/moved,a=2&b=$P/p/2.png", kHost, { "2" }, { false },
            { "/p/moved", "/p/2.png" } },
        OfferCase { "TrailingComma", "id=1&path=$P/p/1.png,", kHost, { "1" }, { false }, { "/p/1.png" } },
        OfferCase { "NoAmpersand", "id=1,id=2&path=$P/p/2.png", kHost, { "2" }, { false }, { "/p/2.png" } },
        OfferCase { "NoEquals", "id1&path$P/p/1.png,id=2&path=$P/p/2.png", kHost, { "2" }, { false }, { "/p/2.png" } },
        OfferCase { "NotAnImageKeptNull", "id=1&path=$P/p/text", kHost, { "1" }, { true }, { "/p/text" } },
        OfferCase { "EmptyList", "", kHost, {}, {}, {} },
        OfferCase { "HostileLocations",
            "a=1&b=$P@evil/p/1.png,a=2&b=$P/p/1.png?x=1,a=3&b=0/p/1.png,a=4&b=70000/p/1.png,a=5&b=$P/p/a b.png,"
            "a=6&b=$P\\p\\1.png,a=7&b=$P/p/1.png#top,a=8&b=$Pp/1.png,a=9&b=:$P/p/1.png",
            kHost, {}, {}, {} },
        OfferCase { "AnotherHost", "a=1&b=$P/p/1.png", "127.0.0.2", {}, {}, {} },
        OfferCase { "StalledAndOversizeLeftOut", "a=1&b=$P/p/stall,a=2&b=$P/p/big,a=3&b=$P/p/3.png", kHost, { "3" },
            { false }, { "/p/stall", "/p/big", "/p/3.png" } },
        OfferCase { "HeaderTooLargeStaysNull", "a=1&b=$P/p/huge", kHost, { "1" }, { true }, { "/p/huge" } },
        OfferCase { "SetCap", "a=1&b=$P/p/s1,a=2&b=$P/p/s2,a=3&b=$P/p/s3", kHost, { "1", "2" }, { true, true },
            { "/p/s1", "/p/s2", "/p/s3" } }),
    [](const auto& info) { return std::string(info.param.name); });

struct SetCase
{
    std::string label;
    const char* list;
    // Decoded bytes the set may hold; 0 for the program's own limit.
    qint64 decodedLimit;
    QStringList ids;
    QList<QSize> sizes;
};

void PrintTo(const SetCase& row, std::ostream* os)
{
    *os << row.label;
}

class SetsFromTheReceiver : public ImageListenerTest, public ::testing::WithParamInterface<SetCase>
{
};

// An empty size is a picture that stays in the set but is not shown.
TEST_P(SetsFromTheReceiver, ShowOnlyRasterPicturesWithinTheirLimits)
{
    const auto& row = GetParam();
    // Only the decoded-bytes limit changes. The other limits stay as SetUp set them.
    if (row.decodedLimit > 0) {
        Worker::Limits limits { kShortTimeLimitMs, kMaxBytes, kMaxSetBytes };
        limits.maxSetDecodedBytes = row.decodedLimit;
        listener->setLimits(limits);
    }
    const QList<q_image> set = offerFromHub(located(row.list));
    QStringList ids;
    QList<QSize> sizes;
    for (const auto& image : set) {
        ids.append(image.id);
        sizes.append(image.pixmap.isNull() ? QSize() : image.pixmap.size());
    }
    EXPECT_EQ(ids, row.ids);
    EXPECT_EQ(sizes, row.sizes);
}

// In DecodedBytesLimitLeavesOut the limit is 9604 bytes. Pictures 1 and 2 take 4800 each, 9600 in
// all. The 40 x 30 JPEG would need 4800 more and is left out, and the 1 x 1 GIF needs 4 and fits
// exactly.
INSTANTIATE_TEST_SUITE_P(Cases, SetsFromTheReceiver,
    ::testing::Values(SetCase { "RasterFormats", "a=1&b=$P/p/1.png,a=4&b=$P/p/4.jpg,a=5&b=$P/p/5.gif,a=6&b=$P/p/6.bmp",
                          0, { "1", "4", "5", "6" }, { QSize(40, 30), QSize(40, 30), QSize(1, 1), QSize(30, 20) } },
        SetCase { "VectorPicturesNotShown", "a=1&b=$P/p/small.svg,a=2&b=$P/p/8192.svg,a=3&b=$P/p/3.png", 0,
            { "1", "2", "3" }, { QSize(), QSize(), QSize(20, 20) } },
        SetCase { "SideOverTheLimitNotShown", "a=1&b=$P/p/wide.png,a=2&b=$P/p/2.png", 0, { "1", "2" },
            { QSize(), QSize(30, 40) } },
        SetCase { "TextBombsAndEndlessScansNotShown",
            "a=1&b=$P/p/text.png,a=2&b=$P/p/scans.jpg,a=3&b=$P/p/progressive.jpg,a=4&b=$P/p/3.png", 0,
            { "1", "2", "3", "4" }, { QSize(), QSize(), QSize(40, 30), QSize(20, 20) } },
        // 40 x 30 and 30 x 40 at four bytes a pixel fill it; the third picture is left out, a later small one not.
        SetCase { "DecodedBytesLimitLeavesOut", "a=1&b=$P/p/1.png,a=2&b=$P/p/2.png,a=4&b=$P/p/4.jpg,a=5&b=$P/p/5.gif",
            2 * 40 * 30 * 4 + 4, { "1", "2", "5" }, { QSize(40, 30), QSize(30, 40), QSize(1, 1) } }),
    CaseLabel());

TEST_F(ImageListenerTest, ASetNamesAtMostItsCapOfEntriesAndSaysSoOnce)
{
    QStringList entries;
    // 44 entries more than the cap, each a small GIF.
    for (int i = 0; i < Worker::kMaxSetEntries + 44; ++i) {
        entries.append(located(QStringLiteral("a=%1&b=$P/p/5.gif").arg(i)));
    }
    LogCapture warnings(QtWarningMsg);
    const QList<q_image> set = offerFromHub(entries.join(','));
    ASSERT_EQ(set.size(), Worker::kMaxSetEntries);
    EXPECT_EQ(set.last().id, QString::number(Worker::kMaxSetEntries - 1));
    // Entries past the cap are never requested, not merely dropped after download.
    EXPECT_EQ(server.requestCount("/p/5.gif"), size_t(Worker::kMaxSetEntries));
    size_t told = 0;
    for (const auto& line : warnings.take()) {
        // Counts log lines carrying the over-cap message. There should be one per set, not one per
        // extra entry.
        told += line.find("entries; all after the first 256 are left out") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(told, 1u);
}

TEST_F(ImageListenerTest, DecodedPictureIsTheServedOne)
{
    const QList<q_image> set = offer(located("a=1&b=$P/p/1.png"));
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0].pixmap.size(), QSize(40, 30));
    // The centre pixel has the served picture's colour, so the bytes were decoded and not
    // replaced.
    EXPECT_EQ(set[0].pixmap.toImage().pixel(20, 15), QColor(Qt::red).rgb());
}

TEST_F(ImageListenerTest, StalledCropNeitherHoldsTheHubNorLaterEventsAndReleaseEndsIt)
{
    // The time limit is raised to a minute, so only release can end the stalled crop.
    listener->setLimits({ 60000, kMaxBytes, kMaxSetBytes });
    QSignalSpy crops(listener.get(), &ImageListener::signOnUpdateImageUrl);
    QSignalSpy previews(listener.get(), &ImageListener::signOnPreviewImage);
    // Both calls come from one hub thread. The preview must arrive while the crop's download is
    // still open.
    fromHub([&] {
        listener->onUpdateImage(kDevice, image { "9", located("http://127.0.0.1:$P/p/stall").toStdString(), "" });
        listener->onPreviewImage(kDevice, "3");
    });
    ASSERT_TRUE(waitFor([&] { return !previews.isEmpty(); }));
    EXPECT_EQ(previews.first().at(0).toString(), "3");
    ASSERT_TRUE(server.waitUntil([&] { return server.requestCount("/p/stall") == 1; }, kWaitMs));
    EXPECT_TRUE(crops.isEmpty());

    listener->release();
    // The server sees the client drop the open connection.
    EXPECT_TRUE(server.waitUntil([&] { return server.abandoned() == 1; }, kWaitMs));
    EXPECT_TRUE(crops.isEmpty());
}

struct CropCase
{
    const char* name;
    const char* url;
    bool picture;
    // The path the server should see. Empty means nothing is requested.
    const char* path;
};

void PrintTo(const CropCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageCrops : public ImageListenerTest, public ::testing::WithParamInterface<CropCase>
{
};

TEST_P(ImageCrops, ArriveOnTheMainThreadNullWhenNotHad)
{
    const auto& row = GetParam();
    QSignalSpy crops(listener.get(), &ImageListener::signOnUpdateImageUrl);
    // A crop is reported for every request. If nothing usable was had, the pixmap is null, but the
    // id and url still come back.
    fromHub([&] { listener->onUpdateImage(kDevice, image { "5", located(row.url).toStdString(), "" }); });
    ASSERT_TRUE(waitFor([&] { return !crops.isEmpty(); }));
    EXPECT_EQ(crops.first().at(0).value<std::string>(), kDevice);
    const auto cropped = crops.first().at(1).value<q_image>();
    EXPECT_EQ(cropped.id, "5");
    EXPECT_EQ(cropped.url, located(row.url));
    EXPECT_EQ(!cropped.pixmap.isNull(), row.picture);
    EXPECT_EQ(requested(), *row.path ? QStringList { row.path } : QStringList {});
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageCrops,
    ::testing::Values(CropCase { "Fetched", "http://127.0.0.1:$P/p/1.png", true, "/p/1.png" },
        CropCase { "NotFound", "http://127.0.0.1:$P/p/404", false, "/p/404" },
        CropCase { "TextBomb", "http://127.0.0.1:$P/p/text.png", false, "/p/text.png" },
        CropCase { "EndlessScans", "http://127.0.0.1:$P/p/scans.jpg", false, "/p/scans.jpg" },
        CropCase { "TimedOut", "http://127.0.0.1:$P/p/stall", false, "/p/stall" },
        CropCase { "AnotherHost", "http://127.0.0.2:$P/p/1.png", false, "" },
        CropCase { "UserPart", "http://127.0.0.1:$P@127.0.0.2:$P/p/1.png", false, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageListenerTest, CropWaitsBehindAnEarlierSetAndOffersKeepTheirOrder)
{
    // Paced at 20000 bytes a second, so the first set's download is still running when the later
    // calls arrive.
    auto paced = route(QByteArray(png(300, 300, Qt::yellow)));
    paced.bytesPerSecond = 20000;
    server.serve("/p/paced", paced);
    QSignalSpy sets(listener.get(), &ImageListener::signOnGetImageList);
    QSignalSpy crops(listener.get(), &ImageListener::signOnUpdateImageUrl);
    std::vector<std::string> order;
    QObject::connect(listener.get(), &ImageListener::signOnGetImageList,
        [&](std::string, QList<q_image> list) { order.push_back("set " + list.value(0).id.toStdString()); });
    QObject::connect(listener.get(), &ImageListener::signOnUpdateImageUrl,
        [&](std::string, q_image cropped) { order.push_back("crop " + cropped.id.toStdString()); });
    fromHub([&] {
        listener->onGetImageList(kDevice, located("a=old&b=$P/p/paced").toStdString(), kHost);
        listener->onUpdateImage(kDevice, image { "c", located("http://127.0.0.1:$P/p/2.png").toStdString(), "" });
        listener->onGetImageList(kDevice, located("a=new&b=$P/p/1.png").toStdString(), kHost);
    });
    ASSERT_TRUE(waitFor([&] { return sets.size() == 2 && crops.size() == 1; }));
    // The crop waits behind the earlier set, and the later set waits behind the crop, in the order
    // the hub called.
    EXPECT_EQ(order, (std::vector<std::string> { "set old", "crop c", "set new" }));
}

// The hub asks for a new set while the end of the share is on its way to the listener's thread: the end drops
// the set pending before it, whose download is given up, and not the one asked for after it.
TEST_F(ImageListenerTest, AnEndDropsOnlyWhatItsThreadHeardAskedForBeforeIt)
{
    QSignalSpy sets(listener.get(), &ImageListener::signOnGetImageList);
    fromHub([&] { listener->onGetImageList(kDevice, located("a=old&b=$P/p/stall").toStdString(), kHost); });
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/p/stall") == 1; }));
    // No event runs here between the hub's call and the end.
    fromHub([&] { listener->onGetImageList(kDevice, located("a=new&b=$P/p/1.png").toStdString(), kHost); });
    // Called on the main thread while the new set's request is still queued behind it on the
    // listener's thread.
    listener->dropPending();
    ASSERT_TRUE(waitFor([&] { return sets.size() == 1; }));
    const auto set = sets.first().at(1).value<QList<q_image>>();
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0].id, "new");
    // The old set's stalled download is dropped, not left open.
    EXPECT_TRUE(server.waitUntil([&] { return server.abandoned() == 1; }, kWaitMs));
}

struct CompareCase
{
    const char* name;
    std::list<std::string> ids;
    QStringList expected;
};

void PrintTo(const CompareCase& row, std::ostream* os)
{
    *os << row.name;
}

class ImageCompares : public ImageListenerTest, public ::testing::WithParamInterface<CompareCase>
{
};

TEST_P(ImageCompares, NameImagesOfTheLastSet)
{
    // Comparisons name ids from the last set given, so a set of three is offered first.
    ASSERT_EQ(offer(located("a=1&b=$P/p/1.png,a=2&b=$P/p/2.png,a=3&b=$P/p/3.png")).size(), 3);
    QSignalSpy compares(listener.get(), &ImageListener::signonStartCompare);
    fromHub([&] { listener->onStartCompare(kDevice, GetParam().ids); });
    ASSERT_TRUE(waitFor([&] { return !compares.isEmpty(); }));
    QStringList ids;
    for (const auto& image : compares.first().at(1).value<QList<q_image>>()) {
        ids.append(image.id);
        EXPECT_FALSE(image.pixmap.isNull());
    }
    EXPECT_EQ(ids, GetParam().expected);
}

// Ids come back in the order asked for. Unknown ones are left out, and a repeated id comes back
// twice.
INSTANTIATE_TEST_SUITE_P(Cases, ImageCompares,
    ::testing::Values(CompareCase { "Reordered", { "2", "1" }, { "2", "1" } }, CompareCase { "Unknown", { "9" }, {} },
        CompareCase { "Duplicate", { "3", "3" }, { "3", "3" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageListenerTest, OtherEventsPassStraightThrough)
{
    QSignalSpy operations(listener.get(), &ImageListener::signOnUpdateImage);
    QSignalSpy shutdowns(listener.get(), &ImageListener::signOnShutdown);
    QSignalSpy ends(listener.get(), &ImageListener::signOnEndCompare);
    fromHub([&] {
        // Operations, shutdowns and ends of comparison are re-emitted with their data unchanged.
        listener->onUpdateImage(kDevice, ImageInfo::Operation { 2, 1.5f, 0.25f, -0.5f });
        listener->onShutDown(kDevice);
        listener->onEndCompare(kDevice);
    });
    ASSERT_TRUE(waitFor([&] { return !operations.isEmpty() && !shutdowns.isEmpty() && !ends.isEmpty(); }));
    const auto operation = operations.first().at(1).value<ImageInfo::Operation>();
    EXPECT_EQ(operation.direction, 2);
    EXPECT_FLOAT_EQ(operation.zoom, 1.5f);
    EXPECT_FLOAT_EQ(operation.y, -0.5f);
}

// The worker is held up inside a step (here asking for the receiver's host, as it would be inside a long
// decode) while a download of an earlier set is held open by the server. Release gives up waiting, the
// listener goes, and then the worker runs on: nothing more is fetched or reported, the open download is
// dropped, and the thread and worker go away on their own.
TEST(ImageListenerRelease, EndsAWorkerHeldUpInAStepWithoutLeavingItBehind)
{
    TestHub::server();
    SimHttpServer server;
    auto stall = route(png(10, 10, Qt::red));
    stall.stall = true;
    server.serve("/p/stall", stall);
    server.serve("/p/1.png", route(png(40, 30, Qt::red)));
    ASSERT_TRUE(server.start(kHost));
    const QString port = QString::number(server.port());

    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> asked { 0 };
    // The host function is asked once per set. The second ask blocks until the gate opens, holding
    // the worker inside a step while set 1's download stays open.
    auto listener = std::make_shared<ImageListener>([opened, &asked] {
        if (++asked == 2) {
            opened.wait();
        }
        return std::string(kHost);
    });
    // The context object for the connection. The counter runs only while it lives.
    QObject watcher;
    int sets = 0;
    QObject::connect(listener.get(), &ImageListener::signOnGetImageList, &watcher, [&sets] { ++sets; });
    // QPointer becomes null once the thread is destroyed, which is how the test sees that it went
    // away.
    QPointer<QThread> thread = listener->findChild<QThread*>();
    ASSERT_FALSE(thread.isNull());

    fromHub([&] { listener->onGetImageList(kDevice, ("a=1&b=" + port + "/p/stall").toStdString(), kHost); });
    ASSERT_TRUE(server.waitUntil([&] { return server.requestCount("/p/stall") == 1; }, kWaitMs));
    fromHub([&] { listener->onGetImageList(kDevice, ("a=2&b=" + port + "/p/1.png").toStdString(), kHost); });
    // The worker is now held up on set 2, with set 1's request still open.
    ASSERT_TRUE(waitFor([&] { return asked == 2; }));

    // Order matters: release, drop the last reference, and only then let the worker continue.
    listener->release();
    listener.reset();
    gate.set_value();

    EXPECT_TRUE(waitFor([&] { return thread.isNull(); })) << "the download thread was left behind";
    EXPECT_TRUE(server.waitUntil([&] { return server.abandoned() == 1; }, kWaitMs));
    // Runs any queued signal before counting, so a late set would be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(sets, 0);
    // Set 2's picture is never fetched after release.
    EXPECT_EQ(server.requestCount("/p/1.png"), 0u);
}

TEST_F(ImageListenerTest, ReleaseLeavesTheManagerAndIsSafeTwice)
{
    auto registered = std::make_shared<ImageListener>();
    registered->init();
    QSignalSpy previews(registered.get(), &ImageListener::signOnPreviewImage);
    // Delivered through the hub, this reaches the registered listener.
    TestHub::deliver(R"({"address":"imageplayer","action":"onPreviewImage","data":{"deviceId":"tv1","id":"4"}})");
    ASSERT_TRUE(waitFor([&] { return previews.size() == 1; }));
    registered->release();
    // A second release is expected to run without effect.
    registered->release();
    TestHub::deliver(R"({"address":"imageplayer","action":"onPreviewImage","data":{"deviceId":"tv1","id":"5"}})");
    QCoreApplication::processEvents();
    EXPECT_EQ(previews.size(), 1);
    // After release nothing else holds the listener, so the manager keeps no reference to it.
    EXPECT_EQ(registered.use_count(), 1);
}
} // namespace
