// Image-share pictures whose server sends them compressed: each download asks for the bytes as they are, and a
// compressed answer is left out as one past its limit is, never inflated.
#include "ImageShareTestKit.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageListener.h"
#include "support/CaseLabel.h"
#include "support/CompressedAnswer.h"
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

class EncodedImage : public ::testing::TestWithParam<CompressedAnswer>
{
protected:
    void SetUp() override
    {
        TestHub::server();
        DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost(kHost);
        server.setRoute("/p/encoded.png", GetParam().route("image/png", png(40, 30, Qt::red), kMaxBytes));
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

INSTANTIATE_TEST_SUITE_P(Cases, EncodedImage, ::testing::ValuesIn(CompressedAnswer::ways()), CaseLabel());

} // namespace
