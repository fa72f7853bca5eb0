// The image share through the real main window, with a simulated receiver on loopback that serves its pictures:
// what the receiver offers and does shows on the screen, and what the user does reaches the receiver.
#include "cast/connector/ZkConnectorClient.h"
#include "cast/connector/ZkConnectorManager.h"
#include "cast/control/ZkControlManager.h"
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageShareTestKit.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "support/ShellFixture.h"
#include "support/SimTestHub.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
constexpr int kPort = 9100;
const QRgb kRed = qRgb(220, 40, 40);
const QRgb kGreen = qRgb(40, 180, 60);
const QRgb kBlue = qRgb(40, 80, 220);
const QRgb kYellow = qRgb(240, 210, 40);

using imageshare::near;

class ImageShareWindow : public ShellFixture
{
protected:
    Options options() const override
    {
        Options chosen;
        chosen.hub = Hub::Sim;
        SimReceiverProfile room;
        room.port = kPort;
        room.name = "Room A";
        chosen.receivers = { room };
        return chosen;
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        sim = simHub();
        ASSERT_NE(sim, nullptr);
        port = std::to_string(sim->httpPort());
        const QByteArray bytes = imageshare::png(60, 40, Qt::magenta);
        SimHttpServer::Route paced;
        paced.contentType = "image/png";
        paced.body = bytes.toStdString();
        paced.bytesPerSecond = int(bytes.size()); // about a second
        sim->serve("/images/paced.png", paced);
        SimHttpServer::Route broken;
        broken.body = "not a picture";
        sim->serve("/images/broken.png", broken);

        auto* server = DiZazaDuviri::getInstance();
        connector = server->getZkConnectorManager()->creatConnector();
        connector->connect(SimTestHub::url(*sim, kPort), kPort);
        ASSERT_TRUE(sim->waitUntil([&] { return sim->receiver(kPort).connected; }, kWaitMs));
        server->getFileManager()->updateStaticHost(sim->address()); // as the connect page does once connected
        browser = window()->findChild<imageBrowsingWindow*>("imageBrowsingWindow");
        ASSERT_NE(browser, nullptr);
    }

    void TearDown() override
    {
        if (connector) {
            connector->disconnect();
        }
        ShellFixture::TearDown();
    }

    bool offer()
    {
        const std::string list = "id=1&path=" + port + "/images/1.png,id=2&path=" + port
            + "/images/2.jpg,id=3&path=" + port + "/images/broken.png,id=4&path=" + port + "/images/paced.png";
        return sim->initiate(kPort, "imageplayer.onGetImageList", R"({"list":")" + list + R"("})")
            && waitUntil([&] { return browser->isVisible() && browser->images().size() == 4; });
    }

    QString counter() const { return browser->findChild<QLabel*>("imageCounter")->text(); }
    QRgb shown(int x, int y) const { return browser->grab().toImage().pixel(x, y); }
    bool shows(int x, int y, QRgb colour)
    {
        return waitUntil([&] { return near(shown(x, y), colour); });
    }
    size_t sent(const std::string& action) const { return sim->receivedCount("imageplayer", action); }

    std::shared_ptr<SimHub> sim;
    std::string port;
    std::shared_ptr<ZkConnectorClient> connector;
    imageBrowsingWindow* browser = nullptr;
};

TEST_F(ImageShareWindow, ReceiverLeadsTheShareAndHearsTheUser)
{
    ASSERT_TRUE(offer());
    EXPECT_EQ(browser->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(counter(), "1 / 4");
    // The landscape picture fills the screen: red, green, blue, yellow clockwise from the top left.
    EXPECT_TRUE(shows(480, 270, kRed));
    EXPECT_TRUE(near(shown(1440, 270), kGreen));
    EXPECT_TRUE(near(shown(1440, 810), kBlue));
    EXPECT_TRUE(near(shown(480, 810), kYellow));
    EXPECT_TRUE(browser->images()[2].pixmap.isNull());
    EXPECT_FALSE(browser->images()[3].pixmap.isNull());

    // The portrait JPEG, 607 px wide at x 656: its right half is green until the doubled overlay covers it.
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onPreviewImage", R"({"id":"2"})"));
    EXPECT_TRUE(waitUntil([&] { return counter() == "2 / 4"; }));
    EXPECT_TRUE(shows(656 + 450, 270, kGreen));
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onUpdateImage", R"({"direction":0,"zoom":2,"x":0,"y":0})"));
    EXPECT_TRUE(shows(656 + 450, 270, kRed));
    // A quarter turn to the left fills the screen again with the top left quadrant at the bottom left.
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onUpdateImage", R"({"direction":1,"zoom":1,"x":0,"y":0})"));
    EXPECT_TRUE(shows(480, 810, kRed));
    EXPECT_TRUE(near(shown(480, 270), kGreen));
    // The crop is the top left quadrant: red all over.
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onCropImage", R"({"id":"2"})"));
    EXPECT_TRUE(shows(960, 100, kRed));
    EXPECT_TRUE(waitUntil([&] { return browser->images()[1].url.endsWith("/crop/2.png"); }));

    // The broken picture clears the view under its counter.
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onPreviewImage", R"({"id":"3"})"));
    EXPECT_TRUE(waitUntil([&] { return counter() == "3 / 4"; }));
    EXPECT_TRUE(shows(960, 100, qRgb(0, 0, 0)));

    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onStartCompare", R"({"list":["1","2"]})"));
    EXPECT_TRUE(waitUntil([&] { return !browser->isVisible(); }));
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onEndCompare"));
    EXPECT_TRUE(waitUntil([&] { return browser->isVisible(); }));

    // A crop that never comes holds nothing else up.
    SimHttpServer::Route stall;
    stall.stall = true;
    stall.body = "never";
    sim->serve("/crop/1.png", stall);
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onCropImage", R"({"id":"1"})"));
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onPreviewImage", R"({"id":"1"})"));
    EXPECT_TRUE(waitUntil([&] { return counter() == "1 / 4"; }));
    EXPECT_TRUE(shows(480, 270, kRed));

    // The user's choice reaches the receiver.
    QTest::mouseClick(browser->findChild<QPushButton*>("nextImage"), Qt::LeftButton);
    EXPECT_TRUE(sim->waitUntil([&] { return sent("setPreviewImage") == 1; }, kWaitMs));
    bool toldTwo = false;
    for (const auto& item : sim->received()) {
        toldTwo = toldTwo || (item.action == "setPreviewImage" && item.data.find(R"("id":"2")") != std::string::npos);
    }
    EXPECT_TRUE(toldTwo);
    EXPECT_EQ(counter(), "2 / 4");

    QTest::mouseClick(browser->findChild<QPushButton*>("closeImages"), Qt::LeftButton);
    EXPECT_TRUE(sim->waitUntil([&] { return sent("shutdown") == 1; }, kWaitMs));
    EXPECT_FALSE(browser->isVisible());
}

// Pictures a receiver may not send: a vector picture served under a PNG name and a PNG wider than 16384 px.
// Both stay in the set, counted, but show nothing.
TEST_F(ImageShareWindow, VectorAndOversizePicturesAreCountedButNotShown)
{
    SimHttpServer::Route vector;
    vector.contentType = "image/png";
    vector.body = imageshare::svg(60, 40).toStdString();
    sim->serve("/images/vector.png", vector);
    SimHttpServer::Route wide;
    wide.contentType = "image/png";
    wide.body = imageshare::monoPng(16385, 1).toStdString();
    sim->serve("/images/wide.png", wide);
    const std::string list = "id=1&path=" + port + "/images/1.png,id=2&path=" + port
        + "/images/vector.png,id=3&path=" + port + "/images/wide.png";
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onGetImageList", R"({"list":")" + list + R"("})"));
    ASSERT_TRUE(waitUntil([&] { return browser->isVisible() && browser->images().size() == 3; }));
    EXPECT_TRUE(shows(480, 270, kRed));
    EXPECT_FALSE(browser->images()[0].pixmap.isNull());
    EXPECT_TRUE(browser->images()[1].pixmap.isNull());
    EXPECT_TRUE(browser->images()[2].pixmap.isNull());
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onPreviewImage", R"({"id":"2"})"));
    EXPECT_TRUE(waitUntil([&] { return counter() == "2 / 3"; }));
    EXPECT_TRUE(shows(480, 270, qRgb(0, 0, 0)));
}

TEST_F(ImageShareWindow, ReceiverEndingTheShareClosesTheBrowser)
{
    ASSERT_TRUE(offer());
    ASSERT_TRUE(sim->initiate(kPort, "imageplayer.onShutDown"));
    EXPECT_TRUE(waitUntil([&] { return !browser->isVisible(); }));
    EXPECT_EQ(sent("shutdown"), 0u);
}

TEST_F(ImageShareWindow, LosingTheModeratorRoleClosesTheBrowser)
{
    ASSERT_TRUE(offer());
    ASSERT_TRUE(sim->changeControlStatus(kPort, ZkControlManager::kStatusCleared));
    EXPECT_TRUE(waitUntil([&] { return !browser->isVisible(); }));
    EXPECT_TRUE(browser->images().isEmpty());
}
} // namespace
