// The About box driven by clicks against a loopback update service, with a stand-in installer and browser.
#include "PackageFixture.h"
#include "ShownWindow.h"
#include "platform/ProgramEnvironment.h"
#include "support/FakeDesktopLauncher.h"
#include "support/FakeNetworkInfo.h"
#include "support/FakePackageInstaller.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TempConfigHome.h"
#include "update/AboutWidget.h"
#include "update/AppVersion.h"
#include "update/UpdateManager.h"
#include "update/UpdateRecord.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace package_fixture;

namespace {

// Time limit in milliseconds for every wait on the box or the manager.
constexpr int kWaitMs = 20000;
const QString kNew = "2.0.2.0";
// Environment variable that holds the base of the help and privacy links; TearDown withdraws it so
// one test's value does not reach the next.
const char* const kWebsiteVariable = "OSTREVA_WEBSITE_URL";

// Unlike UpdateFixture, this fixture drives the shared singleton manager, and the box is a child
// of `owner`. The config home and `work` folder are fixture members, so every test starts with its
// own config and download folders.
class About : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // No interfaces are set here, unlike UpdateFixture.
        FakeNetworkInfo::install();
        launcher = FakeDesktopLauncher::install();
        ASSERT_TRUE(server.start());
        manager->setServiceUrl(server.url("").toString());
        // CheckDownloadAndInstallByClick expects the downloaded file in this folder.
        manager->setDownloadDir(work.filePath("Downloads"));
        // The installer is shared with the manager, so a test can read `installs` and set
        // `installOutcome` on the same object.
        manager->setPackageInstaller(installer);
        // The box is made after the manager is set up, and each test shows it itself.
        box = new AboutWidget(&owner);
        box->move(200, 200);
    }
    void TearDown() override
    {
        // Deletes whichever box `box` points at; GoesWithItsOwner points it back at this one
        // first.
        delete box;
        ProgramEnvironment::withdraw(kWebsiteVariable);
        FakeDesktopLauncher::uninstall();
        FakeNetworkInfo::uninstall();
    }

    // findChild returns null for an unknown name, and every caller dereferences the result
    // directly.
    template <typename T = QWidget> T* part(const char* name) const { return box->findChild<T*>(name); }
    QString status() const { return part<QLabel>("statusLabel")->text(); }
    QPushButton* mainButton() const { return part<QPushButton>("checkButton"); }
    void showBox() { ASSERT_TRUE(showWindow(box)); }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Polls the box's state until it matches, or until kWaitMs has passed.
    bool waitFor(AboutWidget::State state)
    {
        return QTest::qWaitFor([&] { return box->state() == state; }, kWaitMs);
    }
    void answerQuery(const QJsonObject& reply, int status = 200)
    {
        server.setRoute(UpdateManager::kQueryPath,
            { status, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact) });
    }
    // The package is 2048 bytes of 'p'. The query reply names kNew, the package's URL on this
    // server, and the force flag.
    void offerPackage(bool force = false)
    {
        server.setRoute("/ostreva.tar.gz", { 200, "application/gzip", QByteArray(2048, 'p') });
        answerQuery({ { "apkVersionName", kNew }, { "apkFileUrl", server.url("/ostreva.tar.gz").toString() },
            { "forceUpdate", force } });
    }
    // Writes a small file into the temporary folder for an UpdateRecord to point at, and returns
    // its path.
    QString packageFile()
    {
        const QString path = work.filePath("waiting.tar.gz");
        writeFile(path, "package");
        return path;
    }
    // Clicks the main button inside an event loop; true when the click asked the application to quit, false once
    // the box shows why it did not (or at the time limit).
    bool clickQuits()
    {
        // The click is posted with a zero timer so it runs inside exec(). A quit request sent
        // during the click then ends this loop with code 0. An Error state ends it with 7, and the
        // time limit ends it with 8. Both of those make the result false.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (box->state() == AboutWidget::State::Error) {
                loop.exit(7);
            }
        });
        QTimer::singleShot(0, &loop, [&] {
            click(mainButton());
            // Read right after the click returns, before the event loop can run the install step.
            enabledWhileInstalling = mainButton()->isEnabled();
            poll.start(5);
        });
        QTimer::singleShot(kWaitMs, &loop, [&] { loop.exit(8); });
        return loop.exec() == 0;
    }
    // The set of parts a user sees.
    QStringList visibleParts() const
    {
        QStringList names;
        // Kept in a fixed order, so the result can be compared with a literal list.
        for (const char* name : { "titleBar", "logoLabel", "nameLabel", "versionLabel", "statusLabel", "progressBar",
                 "checkButton", "helpButton", "privacyButton" }) {
            if (part(name)->isVisible()) {
                names << name;
            }
        }
        return names;
    }

    // Set only by clickQuits.
    bool enabledWhileInstalling = true;
    TempConfigHome config;
    QTemporaryDir work;
    QWidget owner;
    std::shared_ptr<FakeDesktopLauncher> launcher;
    std::shared_ptr<FakePackageInstaller> installer = std::make_shared<FakePackageInstaller>();
    LoopbackHttpServer server;
    // A singleton the fixture does not own, so TearDown never deletes it.
    UpdateManager* manager = UpdateManager::getInstance();
    AboutWidget* box = nullptr;
};

TEST_F(About, FirstShowOffersACheck)
{
    showBox();
    // Fixed size of the box.
    EXPECT_EQ(box->size(), QSize(302, 278));
    EXPECT_TRUE(box->isWindow());
    EXPECT_EQ(visibleParts(),
        (QStringList {
            "titleBar", "logoLabel", "nameLabel", "versionLabel", "checkButton", "helpButton", "privacyButton" }));
    // "Version" is joined to the number with no space between them.
    EXPECT_EQ(part<QLabel>("versionLabel")->text(), "Version" + AppVersion::current());
    EXPECT_EQ(part<QLabel>("nameLabel")->text(), "Ostreva");
    EXPECT_EQ(mainButton()->text(), "Check");
    // `currectVersion` is the box's own name for this accessor.
    EXPECT_EQ(box->currectVersion(), AppVersion::current());
    EXPECT_FALSE(part<QLabel>("logoLabel")->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(About, CheckDownloadAndInstallByClick)
{
    // Forced, so the saved record must carry isForceUpdate.
    offerPackage(true);
    showBox();
    click(mainButton());
    ASSERT_TRUE(waitFor(AboutWidget::State::Available));
    EXPECT_EQ(status(), "v" + kNew + " available");
    EXPECT_EQ(mainButton()->text(), "Update");

    click(mainButton());
    // Checked right after the click, before any wait: the box enters Downloading during the click
    // itself.
    EXPECT_EQ(box->state(), AboutWidget::State::Downloading);
    ASSERT_TRUE(waitFor(AboutWidget::State::Downloaded));
    EXPECT_EQ(status(), "v" + kNew + " Download successful");
    EXPECT_EQ(mainButton()->text(), "Install Now");
    EXPECT_TRUE(mainButton()->isVisible() && mainButton()->isEnabled());
    EXPECT_EQ(part<QProgressBar>("progressBar")->value(), 100);
    // The finished download has been saved as an UpdateRecord pointing into the Downloads folder.
    const UpdateRecord record = UpdateRecord::load();
    EXPECT_EQ(record.version, kNew);
    EXPECT_EQ(record.filePath, QDir(work.filePath("Downloads")).filePath("ostreva.tar.gz"));
    EXPECT_TRUE(record.isForceUpdate);

    // Installing asks the application to quit. The fake installer records exactly one install, of
    // the saved path and version.
    EXPECT_TRUE(clickQuits());
    ASSERT_EQ(installer->installs.size(), 1);
    EXPECT_EQ(installer->installs[0], qMakePair(record.filePath, kNew));
}

TEST_F(About, ShowsTheServicesAnswers)
{
    showBox();
    // An HTTP 400 reply with an error body, which the box shows as an Error state with this text.
    answerQuery({ { "errorCode", 40 } }, 400);
    click(mainButton());
    ASSERT_TRUE(waitFor(AboutWidget::State::Error));
    EXPECT_EQ(status(), "The current version is the latest");
    EXPECT_EQ(mainButton()->text(), "Check");

    // A second check shows the spinner again.
    answerQuery({ { "apkVersionName", AppVersion::current() } });
    click(mainButton());
    // Checking is set during the click. It shows the status label with a movie as the spinner, and
    // the movie is removed once an answer arrives.
    EXPECT_EQ(box->state(), AboutWidget::State::Checking);
    EXPECT_TRUE(part<QLabel>("statusLabel")->isVisible());
    EXPECT_NE(part<QLabel>("statusLabel")->movie(), nullptr);
    ASSERT_TRUE(waitFor(AboutWidget::State::UpToDate));
    EXPECT_EQ(status(), "Already Updated.");
    EXPECT_EQ(part<QLabel>("statusLabel")->movie(), nullptr);
}

TEST_F(About, AWaitingPackageIsOfferedAtOnce)
{
    const QString path = packageFile();
    // The record is saved before the box is first shown, so the box offers the install at once
    // without a check.
    ASSERT_TRUE((UpdateRecord { kNew, path, false }).save());
    showBox();
    EXPECT_EQ(box->state(), AboutWidget::State::Downloaded);
    EXPECT_EQ(status(), "v" + kNew + " Download successful");

    struct Case
    {
        IPackageInstaller::Outcome outcome;
        const char* shown;
    };
    for (const Case c : { Case { IPackageInstaller::Outcome::Failed, "Could not install update" },
             Case { IPackageInstaller::Outcome::Damaged, "The update package is damaged" } }) {
        // Hiding and showing the box again resets it to the waiting package before each failed
        // attempt.
        box->hide();
        showBox();
        installer->installOutcome = c.outcome;
        // The installer returns a failure, so the loop ends through the Error state and not
        // through a quit.
        EXPECT_FALSE(clickQuits()) << c.shown;
        // No second install while the first one's step is being started.
        EXPECT_FALSE(enabledWhileInstalling);
        EXPECT_EQ(box->state(), AboutWidget::State::Error);
        EXPECT_EQ(status(), c.shown);
        EXPECT_EQ(mainButton()->text(), "Check");
        // After a failure the button turns back into an enabled Check.
        EXPECT_TRUE(mainButton()->isEnabled());
    }
    // One install per case, each with the same path and version.
    EXPECT_EQ(installer->installs.size(), 2);
    EXPECT_EQ(installer->installs.last(), qMakePair(path, kNew));
}

TEST_F(About, AnErrorBeforeAnyCheckStillOffersAWaitingPackage)
{
    // The box is never shown here, yet it still follows the manager's signals. With no waiting
    // package, an error (here with empty text) leaves it in Error.
    emit manager->errorOccurred("");
    EXPECT_EQ(box->state(), AboutWidget::State::Error);
    ASSERT_TRUE((UpdateRecord { kNew, packageFile(), false }).save());
    // Once a record exists, the next error shows the waiting package instead.
    emit manager->errorOccurred("Network Error");
    EXPECT_EQ(box->state(), AboutWidget::State::Downloaded);
}

TEST_F(About, FollowsADownloadStartedElsewhere)
{
    // A held route keeps the response back until releaseHeld, so the download stays in progress
    // while the box is shown.
    LoopbackHttpServer::Route held { 200, "application/gzip", QByteArray(2048, 'p') };
    held.hold = true;
    server.setRoute("/ostreva.tar.gz", held);
    answerQuery({ { "apkVersionName", kNew }, { "apkFileUrl", server.url("/ostreva.tar.gz").toString() } });
    // The main window's background download, as it runs it.
    QObject window;
    // Starts the download as soon as the check reports a version. The connection dies with
    // `window` at the end of the test.
    QObject::connect(manager, &UpdateManager::updateAvailable, &window,
        [this](const QString&, const QString& url, bool) { manager->downloadUpdate(url); });
    manager->checkForUpdates(AppVersion::current());
    // One held request means the download has reached the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, kWaitMs));

    showBox();
    // A box shown in the middle of a download joins it: the progress bar shows and the main button
    // is hidden.
    EXPECT_EQ(box->state(), AboutWidget::State::Downloading);
    EXPECT_TRUE(part("progressBar")->isVisible());
    EXPECT_FALSE(mainButton()->isVisible());
    server.releaseHeld();
    ASSERT_TRUE(waitFor(AboutWidget::State::Downloaded));
    EXPECT_EQ(status(), "v" + kNew + " Download successful");
    EXPECT_EQ(mainButton()->text(), "Install Now");
}

TEST_F(About, ACheckTakesOverTheWindowsReaction)
{
    int windowOffers = 0;
    QObject window;
    // Connected after the box exists in SetUp.
    QObject::connect(manager, &UpdateManager::updateAvailable, &window, [&] { ++windowOffers; });
    offerPackage();
    showBox();
    click(mainButton());
    ASSERT_TRUE(waitFor(AboutWidget::State::Available));
    // While the box's own check runs, the window's handler is never called for the offer.
    EXPECT_EQ(windowOffers, 0);
}

TEST_F(About, ProgressIgnoresAnUnknownTotal)
{
    // 50 of 200 gives 25 percent.
    emit manager->downloadProgress(50, 200);
    EXPECT_EQ(part<QProgressBar>("progressBar")->value(), 25);
    // A total of 0 is unknown, so the bar keeps its 25.
    emit manager->downloadProgress(150, 0);
    EXPECT_EQ(part<QProgressBar>("progressBar")->value(), 25);
    // 64-bit arithmetic: no overflow on large packages.
    emit manager->downloadProgress(3000000000LL, 4000000000LL);
    // 3000000000 of 4000000000 gives 75. Both values are larger than a 32-bit int holds.
    EXPECT_EQ(part<QProgressBar>("progressBar")->value(), 75);
}

TEST_F(About, APressElsewhereHidesTheBox)
{
    showBox();
    owner.setGeometry(600, 100, 200, 200);
    ASSERT_TRUE(showWindow(&owner));
    // A press inside the box does not hide it, even after four times the hide delay.
    QTest::mouseClick(part("logoLabel"), Qt::LeftButton);
    EXPECT_FALSE(QTest::qWaitFor([&] { return !box->isVisible(); }, 4 * AboutWidget::kHideAfterOutsidePressMs));
    // A press on the owner window hides the box, but only after a delay, so it is still visible
    // right after the click.
    QTest::mouseClick(&owner, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, kWaitMs));
}

TEST_F(About, LinksOpenTheSitesPagesAndHideTheBox)
{
    // The page names are appended to this base.
    ProgramEnvironment::standIn(kWebsiteVariable, "https://help.example.test/site/");
    showBox();
    click(part("helpButton"));
    // Opening a link hides the box, so it is shown again before the next click.
    EXPECT_FALSE(box->isVisible());
    showBox();
    click(part("privacyButton"));
    EXPECT_EQ(launcher->openedUrls,
        (QList<QUrl> { QUrl("https://help.example.test/site/help.html"),
            QUrl("https://help.example.test/site/privacy_policy.html") }));

    // With the variable unset, the click still hides the box. No URL is opened, and a Qt warning
    // is logged.
    ProgramEnvironment::standIn(kWebsiteVariable, std::nullopt);
    showBox();
    LogCapture warnings(QtWarningMsg);
    click(part("helpButton"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(launcher->openedUrls.size(), 2);
    EXPECT_FALSE(warnings.take().empty());
}

// A mouse event as the window system delivers it while the left button is held, propagated as usual.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos)
{
    // A move carries no button of its own, though the left button counts as held until the
    // release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is worked out when the event is built, so the same local point maps
    // further along once the box has moved.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(About, OnlyTheTitleBarDragsTheBox)
{
    showBox();
    const QPoint start = box->pos();
    QWidget* title = part("titleLabel");
    // Press at (5, 5) and move to (25, 15): the box moves by (20, 10).
    sendMouse(title, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(title, QEvent::MouseMove, QPoint(25, 15));
    EXPECT_EQ(box->pos(), start + QPoint(20, 10));
    // Positions are taken from the press, so they do not move with the box.
    sendMouse(title, QEvent::MouseMove, QPoint(25, 15));
    EXPECT_EQ(box->pos(), start + QPoint(40, 20));
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(25, 15));

    // After the release, and after a press on the body, moves leave the box where it is.
    const QPoint moved = box->pos();
    sendMouse(title, QEvent::MouseMove, QPoint(60, 15));
    QWidget* logo = part("logoLabel");
    sendMouse(logo, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(logo, QEvent::MouseMove, QPoint(30, 30));
    sendMouse(logo, QEvent::MouseButtonRelease, QPoint(30, 30));
    // Moves after the release, and drags that start on the logo, leave the box where it was.
    EXPECT_EQ(box->pos(), moved);
}

TEST_F(About, GoesWithItsOwner)
{
    // Keeps the fixture's box so it can be put back for TearDown.
    QPointer<AboutWidget> watched = box;
    auto* owner2 = new QWidget;
    box = new AboutWidget(owner2);
    QPointer<AboutWidget> second = box;
    // Deleting the parent widget deletes its child box as well, which `second` shows by going
    // null.
    delete owner2;
    EXPECT_TRUE(second.isNull());
    // Puts back the original box so TearDown does not delete the freed second one.
    box = watched;
}

} // namespace
