// The image share ending while its pictures are still on their way, through the real main window on the
// recording hub, with the receiver's pictures on a loopback server that holds the first one until told: whatever
// was pending shows nothing and is fetched no further, and the next set is shown as usual.
#include "cast/control/ZkControlManager.h"
#include "cast/search/SearchedDevice.h"
#include "collab/image_share/ImageListener.h"
#include "collab/image_share/ImageShareTestKit.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "support/CaseLabel.h"
#include "support/Envelope.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <string>

namespace {

// The loopback server's own address, so that the pictures are on the connected receiver's host.
const SearchedDevice kReceiver("Board", "_zkclient._tcp", "127.0.0.1", 9000, "SN1");
const char* const kHeld = "/held.png";
// Longer than any delay the browser puts between a set or a comparison's end and placing its view bar.
constexpr int kPastTheBrowsersTimersMs = 1000;

enum class End { Connection, Shutdown, ModeratorLost, UserClosed };
enum class Pending { Set, Crop, Preview };

struct EndCase
{
    std::string label;
    End end;
    Pending pending;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.label;
}

// Every window shown over the whole screen, and for the browser the ids of the set it shows.
class ScreenCoverWatch : public QObject
{
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
            const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
            const bool covers
                = (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || widget->size() == screen;
            if (covers) {
                QStringList ids;
                if (auto* browser = qobject_cast<imageBrowsingWindow*>(widget)) {
                    for (const q_image& image : browser->images()) {
                        ids.append(image.id);
                    }
                }
                shown.append(widget->objectName() + " " + ids.join(','));
            }
        }
        return false;
    }
};

class ImageShareEnd : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_NE(window(), nullptr);
        LoopbackHttpServer::Route held;
        held.contentType = "image/png";
        held.body = imageshare::png(60, 40, Qt::red);
        held.hold = true;
        server.setRoute(kHeld, held);
        for (const char* path : { "/a1.png", "/a2.png", "/b1.png", "/c2.png" }) {
            LoopbackHttpServer::Route picture;
            picture.contentType = "image/png";
            picture.body = imageshare::png(60, 40, Qt::blue);
            server.setRoute(path, picture);
        }
        ASSERT_TRUE(server.start());
        port = std::to_string(server.url("/").port());
        ASSERT_TRUE(connectAs("r1"));
        browser = find<imageBrowsingWindow>("imageBrowsingWindow");
        ASSERT_NE(browser, nullptr);
    }

    void TearDown() override
    {
        qApp->removeEventFilter(&watch);
        ShellFixture::TearDown();
    }

    bool connectAs(const std::string& deviceId)
    {
        connectedId = deviceId;
        return ShellConnect::clickRecordedReceiver(window(), *recordHub(), kReceiver, deviceId, &connectorId)
            && waitUntil([this] { return window()->connectedWidget()->isVisible(); });
    }

    // A text from the receiver (or the hub), handled on the main thread when this returns.
    void report(const std::string& address, const std::string& action, const std::string& data)
    {
        recordHub()->injectText(Envelope(address)(action, data));
        ASSERT_TRUE(recordHub()->waitDelivered());
        QCoreApplication::sendPostedEvents();
    }
    void fromReceiver(const std::string& action, const std::string& fields)
    {
        report("imageplayer", action, R"({"deviceId":")" + connectedId + "\"" + fields + "}");
    }
    // Entries "<id>=<path>".
    void offer(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string list;
        for (const auto& [id, path] : entries) {
            list += (list.empty() ? "" : ",") + std::string("id=") + id + "&path=" + port + path;
        }
        fromReceiver("onGetImageList", R"(,"list":")" + list + R"(","host":"127.0.0.1")");
    }
    void crop(const std::string& id, const std::string& path)
    {
        fromReceiver(
            "onCropImage", R"(,"id":")" + id + R"(","MapCropPath":")" + port + path + R"(","host":"127.0.0.1")");
    }

    // The end as the hub hands it over; it reaches the window later, on its own.
    std::string endText(End end) const
    {
        switch (end) {
        case End::Connection:
            return Envelope("zktclient")("onDisconnect", R"({"id":")" + connectorId + R"("})");
        case End::Shutdown:
            return Envelope("imageplayer")("onShutDown", R"({"deviceId":")" + connectedId + R"("})");
        case End::ModeratorLost:
            return Envelope("control_permissions")(
                "onStatusChanged", R"({"status":)" + std::to_string(ZkControlManager::kStatusCleared) + "}");
        case End::UserClosed:
            break;
        }
        return {};
    }

    bool shows(const QStringList& ids)
    {
        return waitUntil([&] {
            QStringList have;
            for (const q_image& image : browser->images()) {
                have.append(image.id);
            }
            return browser->isVisible() && have == ids;
        });
    }

    QStringList requestedFrom(int first) const
    {
        QStringList paths;
        const auto requests = server.requests();
        for (int i = first; i < requests.size(); ++i) {
            paths.append(requests[i].path);
        }
        return paths;
    }

    LoopbackHttpServer server;
    std::string port;
    std::string connectorId;
    std::string connectedId;
    imageBrowsingWindow* browser = nullptr;
    ScreenCoverWatch watch;
};

class PendingAtTheEnd : public ImageShareEnd, public testing::WithParamInterface<EndCase>
{
};

TEST_P(PendingAtTheEnd, ShowsNothingIsFetchedNoFurtherAndTheNextSetShows)
{
    const EndCase& c = GetParam();
    if (c.pending == Pending::Crop) {
        offer({ { "a1", "/a1.png" }, { "a2", "/a2.png" } });
        ASSERT_TRUE(shows({ "a1", "a2" }));
        crop("a1", kHeld);
        crop("a2", "/c2.png");
    } else {
        offer({ { "a1", kHeld }, { "a2", "/a2.png" } });
    }
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    if (c.pending == Pending::Preview) {
        // The receiver chooses a picture of the set still on its way.
        fromReceiver("onPreviewImage", R"(,"id":"a2")");
    }

    const int requestsBefore = server.requestCount();
    qApp->installEventFilter(&watch);
    switch (c.end) {
    case End::Connection:
        report("zktclient", "onDisconnect", R"({"id":")" + connectorId + R"("})");
        ASSERT_TRUE(waitUntil([&] { return window()->connectDeviceWidget()->isVisible(); }));
        break;
    case End::Shutdown:
        fromReceiver("onShutDown", "");
        break;
    case End::ModeratorLost:
        report("control_permissions", "onStatusChanged",
            R"({"status":)" + std::to_string(ZkControlManager::kStatusCleared) + "}");
        break;
    case End::UserClosed:
        click(browser->findChild<QPushButton*>("closeImages"));
        break;
    }
    EXPECT_TRUE(waitUntil([&] { return server.heldOpenCount() == 0; })) << "the open download was kept";
    server.releaseHeld();

    // The next set, on a new connection when the old one ended: downloads run in order, so once it shows,
    // anything left of the old share would have come before it.
    if (c.end == End::Connection) {
        ASSERT_TRUE(connectAs("r2"));
    }
    offer({ { "b1", "/b1.png" } });
    ASSERT_TRUE(shows({ "b1" }));
    EXPECT_EQ(watch.shown, QStringList { "imageBrowsingWindow b1" });
    EXPECT_EQ(requestedFrom(requestsBefore), QStringList { "/b1.png" });
}

// The user closes the share only while a set shows, so only a crop can be pending then.
INSTANTIATE_TEST_SUITE_P(Ends, PendingAtTheEnd,
    testing::Values(EndCase { "ConnectionEndedDuringSet", End::Connection, Pending::Set },
        EndCase { "ConnectionEndedDuringCrop", End::Connection, Pending::Crop },
        EndCase { "ConnectionEndedDuringPreview", End::Connection, Pending::Preview },
        EndCase { "ReceiverShutDownDuringSet", End::Shutdown, Pending::Set },
        EndCase { "ReceiverShutDownDuringCrop", End::Shutdown, Pending::Crop },
        EndCase { "ReceiverShutDownDuringPreview", End::Shutdown, Pending::Preview },
        EndCase { "ModeratorLostDuringSet", End::ModeratorLost, Pending::Set },
        EndCase { "ModeratorLostDuringCrop", End::ModeratorLost, Pending::Crop },
        EndCase { "ModeratorLostDuringPreview", End::ModeratorLost, Pending::Preview },
        EndCase { "UserClosedDuringCrop", End::UserClosed, Pending::Crop }),
    CaseLabel());

// The receiver ends its share and at once offers another: the new set is no part of what the end drops.
TEST_F(ImageShareEnd, ASetOfferedRightAfterTheReceiversEndShows)
{
    offer({ { "a1", kHeld }, { "a2", "/a2.png" } });
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    const int requestsBefore = server.requestCount();
    qApp->installEventFilter(&watch);
    // Both reach the listener before the main thread hears of the end.
    recordHub()->injectText(Envelope("imageplayer")("onShutDown", R"({"deviceId":"r1"})"));
    recordHub()->injectText(Envelope("imageplayer")(
        "onGetImageList", R"({"deviceId":"r1","list":"id=b1&path=)" + port + R"(/b1.png","host":"127.0.0.1"})"));
    ASSERT_TRUE(recordHub()->waitDelivered());
    EXPECT_TRUE(waitUntil([&] { return server.heldOpenCount() == 0; })) << "the open download was kept";
    server.releaseHeld();
    ASSERT_TRUE(shows({ "b1" }));
    EXPECT_EQ(watch.shown, QStringList { "imageBrowsingWindow b1" });
    EXPECT_EQ(requestedFrom(requestsBefore), QStringList { "/b1.png" });
}

// An end of comparison the browser did not see start, or whose share closed meanwhile, brings up no empty
// browser over the screen.
class ComparisonEnd : public ImageShareEnd, public testing::WithParamInterface<std::string>
{
};

TEST_P(ComparisonEnd, ShowsNoEmptyBrowser)
{
    if (GetParam() == "ShareClosedDuringIt") {
        offer({ { "a1", "/a1.png" } });
        ASSERT_TRUE(shows({ "a1" }));
        fromReceiver("onStartCompare", R"(,"list":["a1"])");
        ASSERT_TRUE(waitUntil([&] { return !browser->isVisible(); }));
        fromReceiver("onShutDown", "");
    }
    qApp->installEventFilter(&watch);
    fromReceiver("onEndCompare", "");
    QCoreApplication::processEvents();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(watch.shown, QStringList());

    // The next set still shows.
    offer({ { "b1", "/b1.png" } });
    ASSERT_TRUE(shows({ "b1" }));
    EXPECT_EQ(watch.shown, QStringList { "imageBrowsingWindow b1" });
}

INSTANTIATE_TEST_SUITE_P(Ends, ComparisonEnd, testing::Values("NoneStarted", "ShareClosedDuringIt"),
    [](const auto& info) { return info.param; });

// The share ends right after the browser showed a set or came back from a comparison, before it placed its
// view bar again: once the browser's delays are over, no window but the main one is left on the screen.
enum class Moment { SetShown, ComparisonEnded };

struct BarCase
{
    std::string label;
    End end;
    Moment moment;
};

void PrintTo(const BarCase& c, std::ostream* out)
{
    *out << c.label;
}

class ViewBarAtTheEnd : public ImageShareEnd, public testing::WithParamInterface<BarCase>
{
protected:
    QStringList visibleWindowsBesidesTheMainOne() const
    {
        QStringList windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != window() && widget->isVisible()) {
                windows.append(QString("%1 %2 %3x%4")
                                   .arg(widget->metaObject()->className(), widget->objectName())
                                   .arg(widget->width())
                                   .arg(widget->height()));
            }
        }
        return windows;
    }
};

TEST_P(ViewBarAtTheEnd, LeavesNoWindowBehind)
{
    const BarCase& c = GetParam();
    // The end is handed to the hub as soon as the browser has done its part, so it arrives within its delay.
    bool endSent = false;
    const auto endNow = [&] {
        endSent = true;
        recordHub()->injectText(endText(c.end));
    };
    QMetaObject::Connection hook;
    if (c.moment == Moment::SetShown) {
        hook = QObject::connect(browser->listener().get(), &ImageListener::signOnGetImageList, browser, endNow);
        offer({ { "a1", "/a1.png" }, { "a2", "/a2.png" } });
    } else {
        offer({ { "a1", "/a1.png" }, { "a2", "/a2.png" } });
        ASSERT_TRUE(shows({ "a1", "a2" }));
        fromReceiver("onStartCompare", R"(,"list":["a1","a2"])");
        ASSERT_TRUE(waitUntil([&] { return !browser->isVisible(); }));
        hook = QObject::connect(browser, &imageBrowsingWindow::signOnEndCompareImage, browser, endNow);
        fromReceiver("onEndCompare", "");
    }
    ASSERT_TRUE(waitUntil([&] { return endSent && browser->images().isEmpty() && !browser->isVisible(); }));
    QObject::disconnect(hook);
    if (c.end == End::Connection) {
        ASSERT_TRUE(waitUntil([&] { return window()->connectDeviceWidget()->isVisible(); }));
    }

    // Started after the browser's own delays, so it fires after them.
    bool past = false;
    QTimer::singleShot(kPastTheBrowsersTimersMs, Qt::PreciseTimer, browser, [&past] { past = true; });
    ASSERT_TRUE(waitUntil([&] { return past; }));
    EXPECT_EQ(visibleWindowsBesidesTheMainOne(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Ends, ViewBarAtTheEnd,
    testing::Values(BarCase { "ReceiverShutDownAfterSet", End::Shutdown, Moment::SetShown },
        BarCase { "ReceiverShutDownAfterComparison", End::Shutdown, Moment::ComparisonEnded },
        BarCase { "ConnectionEndedAfterSet", End::Connection, Moment::SetShown },
        BarCase { "ConnectionEndedAfterComparison", End::Connection, Moment::ComparisonEnded },
        BarCase { "ModeratorLostAfterSet", End::ModeratorLost, Moment::SetShown },
        BarCase { "ModeratorLostAfterComparison", End::ModeratorLost, Moment::ComparisonEnded }),
    CaseLabel());

// The hub hands over the moderator role's loss, its return and a new set back to back. The loss ends the share
// that was open or pending; the set offered after the return is no part of it and shows.
class OfferAfterTheRoleComesBack : public ImageShareEnd, public testing::WithParamInterface<std::string>
{
};

TEST_P(OfferAfterTheRoleComesBack, ShowsTheNewSetOnly)
{
    if (GetParam() == "WhileASetIsPending") {
        offer({ { "a1", kHeld }, { "a2", "/a2.png" } });
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    } else {
        offer({ { "a1", "/a1.png" }, { "a2", "/a2.png" } });
        ASSERT_TRUE(shows({ "a1", "a2" }));
    }
    const int requestsBefore = server.requestCount();
    qApp->installEventFilter(&watch);
    const Envelope control("control_permissions");
    recordHub()->injectText(
        control("onStatusChanged", R"({"status":)" + std::to_string(ZkControlManager::kStatusCleared) + "}"));
    recordHub()->injectText(
        control("onStatusChanged", R"({"status":)" + std::to_string(ZkControlManager::kStatusGranted) + "}"));
    recordHub()->injectText(Envelope("imageplayer")(
        "onGetImageList", R"({"deviceId":"r1","list":"id=b1&path=)" + port + R"(/b1.png","host":"127.0.0.1"})"));
    ASSERT_TRUE(recordHub()->waitDelivered());
    EXPECT_TRUE(waitUntil([&] { return server.heldOpenCount() == 0; })) << "the open download was kept";
    server.releaseHeld();
    ASSERT_TRUE(shows({ "b1" }));
    EXPECT_FALSE(browser->images().first().pixmap.isNull());
    EXPECT_EQ(watch.shown, QStringList { "imageBrowsingWindow b1" });
    EXPECT_EQ(requestedFrom(requestsBefore), QStringList { "/b1.png" });
}

INSTANTIATE_TEST_SUITE_P(Ends, OfferAfterTheRoleComesBack, testing::Values("WhileASetIsPending", "WhileASetShows"),
    [](const auto& info) { return info.param; });

} // namespace
