// Image-share pictures whose server sends them compressed: each download asks for the bytes as they are, and a
// compressed answer is left out as one past its limit is, never inflated.
#include "ImageShareTestKit.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageListener.h"
#include "support/CaseLabel.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestHub.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <thread>

namespace {
using namespace imageshare;

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kDevice = "tv1";
constexpr qint64 kMaxBytes = 100 * 1024;

struct EncodedCase
{
    std::string label;
    QByteArray coding;
    bool chunked;
    // The inflated body: a picture, or far more than the limit.
    bool bomb;
};

void PrintTo(const EncodedCase& c, std::ostream* out)
{
    *out << c.label;
}

class EncodedImage : public ::testing::TestWithParam<EncodedCase>
{
protected:
    void SetUp() override
    {
        TestHub::server();
        DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost(kHost);
        const EncodedCase& c = GetParam();
        LoopbackHttpServer::Route encoded { 200, "image/png",
            c.bomb ? QByteArray(int(64 * kMaxBytes), '\0') : png(40, 30, Qt::red) };
        encoded.contentEncoding = c.coding;
        encoded.chunked = c.chunked;
        server.setRoute("/p/encoded.png", encoded);
        server.setRoute("/p/plain.png", { 200, "image/png", png(20, 20, Qt::blue) });
        ASSERT_TRUE(server.start());
        listener = std::make_shared<ImageListener>();
        listener->setLimits({ 5000, kMaxBytes, 4 * kMaxBytes });
    }
    void TearDown() override { listener->release(); }

    QString located(const QString& path) const { return QString::number(server.url("/").port()) + path; }

    LoopbackHttpServer server;
    std::shared_ptr<ImageListener> listener;
};

// The hub calls in on a thread of its own.
TEST_P(EncodedImage, IsLeftOutOfTheSetAndCropsToNothing)
{
    QSignalSpy sets(listener.get(), &ImageListener::signOnGetImageList);
    const std::string list = ("a=1&b=" + located("/p/encoded.png") + ",a=2&b=" + located("/p/plain.png")).toStdString();
    std::thread([&] { listener->onGetImageList(kDevice, list, kHost); }).join();
    ASSERT_TRUE(waitFor([&] { return !sets.isEmpty(); }));
    QStringList ids;
    for (const q_image& image : sets.first().at(1).value<QList<q_image>>()) {
        ids.append(image.id);
    }
    EXPECT_EQ(ids, QStringList { "2" });

    QSignalSpy crops(listener.get(), &ImageListener::signOnUpdateImageUrl);
    const std::string url = server.url("/p/encoded.png").toString().toStdString();
    std::thread([&] { listener->onUpdateImage(kDevice, image { "1", url, "" }); }).join();
    ASSERT_TRUE(waitFor([&] { return !crops.isEmpty(); }));
    EXPECT_TRUE(crops.first().at(1).value<q_image>().pixmap.isNull());

    ASSERT_EQ(server.requests().size(), 3);
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.headers.value("accept-encoding"), "identity") << request.path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedImage,
    ::testing::Values(EncodedCase { "GzipPicture", "gzip", false, false },
        EncodedCase { "DeflatePictureChunked", "deflate", true, false },
        EncodedCase { "GzipBomb", "gzip", false, true }, EncodedCase { "DeflateBombChunked", "deflate", true, true }),
    CaseLabel());

} // namespace
