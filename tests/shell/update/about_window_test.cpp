// The window's side of the update: the background download it records, and the About box it shows.
#include "UpdateWindowFixture.h"
#include "support/CaseLabel.h"
#include "support/LogCapture.h"
#include "update/AboutWidget.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// Adds to the update window fixture a way to offer a package from the loopback server and ways to
// find the About box among the top-level windows.
class WindowUpdate : public UpdateWindowFixture
{
protected:
    // Routes the package file and answers the query path with compact JSON naming kNewVersion, the
    // package URL and the force flag; the tests call it before starting the shell, so the download
    // at start already meets these routes.
    void offerPackage(
        bool force, const LoopbackHttpServer::Route& package = { 200, "application/gzip", QByteArray(4096, 'p') })
    {
        server.setRoute("/files/ostreva-2.0.2.0-linux-x86_64.tar.gz", package);
        const QJsonObject reply { { "apkVersionName", kNewVersion },
            { "apkFileUrl", server.url("/files/ostreva-2.0.2.0-linux-x86_64.tar.gz").toString() },
            { "forceUpdate", force } };
        server.setRoute(UpdateManager::kQueryPath,
            { 200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact) });
    }

    // A top-level window of its own, not a child of the main window.
    static AboutWidget* aboutBox()
    {
        // The first AboutWidget found is kept and any later one is ignored.
        AboutWidget* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            found = found ? found : qobject_cast<AboutWidget*>(widget);
        }
        return found;
    }
    static int aboutBoxCount()
    {
        // Every AboutWidget is counted, so a second box would show as 2.
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            count += qobject_cast<AboutWidget*>(widget) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(WindowUpdate, BackgroundDownloadIsRecordedAndInstalledFromTheAboutBox)
{
    useFakeInstaller();
    offerPackage(true);
    ASSERT_TRUE(startShell());

    // The record only appears after the background download has finished, so this polls the saved
    // record rather than checking once.
    ASSERT_TRUE(waitUntil([] { return UpdateRecord::load().version == kNewVersion; }));
    const UpdateRecord record = UpdateRecord::load();
    EXPECT_TRUE(record.isForceUpdate);
    EXPECT_EQ(record.filePath, downloadDir() + "/ostreva-2.0.2.0-linux-x86_64.tar.gz");
    EXPECT_TRUE(record.isValid());

    window()->showAboutBox();
    ASSERT_NE(aboutBox(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aboutBox(), kWaitMs));
    EXPECT_EQ(aboutBox()->state(), AboutWidget::State::Downloaded);
    auto* install = aboutBox()->findChild<QPushButton*>("checkButton");
    EXPECT_EQ(install->text(), "Install Now");

    // The fake installer records the file path and version it was given instead of installing
    // anything.
    EXPECT_EQ(runLoop([&] { QTest::mouseClick(install, Qt::LeftButton); }), 0);
    ASSERT_EQ(installer->installs.size(), 1);
    EXPECT_EQ(installer->installs.first(), qMakePair(record.filePath, QString(kNewVersion)));
}

TEST_F(WindowUpdate, OneAboutBoxThatAPressOnTheWindowHides)
{
    // Without a service the start-up query fails, so no background download runs during this case.
    setUpdateService(false);
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(waitExposed());

    window()->showAboutBox();
    AboutWidget* box = aboutBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box, kWaitMs));
    EXPECT_TRUE(box->isWindow());

    // A press on the main window's pages hides the box rather than deleting it: the same pointer
    // shows again and the count stays at 1.
    QTest::mouseClick(find("pages"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([box] { return !box->isVisible(); }));

    window()->showAboutBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(aboutBoxCount(), 1);
    EXPECT_EQ(closeAndShutDown(), 0);
}

// How a package answer the program cannot use is told, in the About box and in the log.
struct PackageAnswerCase
{
    const char* label;
    LoopbackHttpServer::Route package;
    const char* shown;
    const char* logged;
    const char* neverLogged;
};

void PrintTo(const PackageAnswerCase& c, std::ostream* out)
{
    *out << c.label;
}

class PackageAnswer : public WindowUpdate, public testing::WithParamInterface<PackageAnswerCase>
{
};

// A 4096-byte body sent with the given Content-Encoding, optionally in chunks.
LoopbackHttpServer::Route encodedPackage(const QByteArray& coding, bool chunked)
{
    LoopbackHttpServer::Route route { 200, "application/gzip", QByteArray(4096, 'p') };
    route.contentEncoding = coding;
    route.chunked = chunked;
    return route;
}

LoopbackHttpServer::Route oversizePackage()
{
    LoopbackHttpServer::Route route { 200, "application/gzip", QByteArray(4096, 'p') };
    // The stream is 4096 bytes longer than kMaxPackageBytes, so the size check has to reject it.
    route.streamBytes = UpdateManager::kMaxPackageBytes + 4096;
    return route;
}

bool anyContains(const std::vector<std::string>& records, const char* text)
{
    return std::any_of(
        records.begin(), records.end(), [text](const std::string& r) { return r.find(text) != std::string::npos; });
}

TEST_P(PackageAnswer, AboutBoxTellsTheFailedDownload)
{
    const PackageAnswerCase& c = GetParam();
    useFakeInstaller();
    offerPackage(false, c.package);
    // Warnings and errors are captured before the shell starts, so the failure of the download at
    // start is not missed.
    LogCapture warnings(QtWarningMsg);
    QSignalSpy errors(UpdateManager::getInstance(), &UpdateManager::errorOccurred);
    ASSERT_TRUE(startShell());
    // The quiet download at start meets the same answer first.
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));

    window()->showAboutBox();
    AboutWidget* box = aboutBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box, kWaitMs));
    auto* button = box->findChild<QPushButton*>("checkButton");
    // The first click queries and reaches Available; the second downloads and reaches Error.
    click(button);
    ASSERT_TRUE(waitUntil([box] { return box->state() == AboutWidget::State::Available; }));
    click(button);
    ASSERT_TRUE(waitUntil([box] { return box->state() == AboutWidget::State::Error; }));
    EXPECT_EQ(box->findChild<QLabel*>("statusLabel")->text(), c.shown);
    const std::vector<std::string> logged = warnings.take();
    EXPECT_TRUE(anyContains(logged, c.logged)) << c.logged;
    EXPECT_FALSE(anyContains(logged, c.neverLogged)) << c.neverLogged;
    // After a failed download no record is saved and the installer is never asked to check a
    // package.
    EXPECT_FALSE(UpdateRecord::load().isValid());
    EXPECT_TRUE(installer->checked.isEmpty());
    EXPECT_EQ(closeAndShutDown(), 0);
}

// Each case also names a log text that must not appear, so an encoded package is never reported as
// oversize and the reverse.
INSTANTIATE_TEST_SUITE_P(Answers, PackageAnswer,
    testing::Values(PackageAnswerCase { "gzip", encodedPackage("gzip", false), "Invalid response format",
                        "Update package came with Content-Encoding gzip", "larger than" },
        PackageAnswerCase { "deflate_chunked", encodedPackage("deflate", true), "Invalid response format",
            "Update package came with Content-Encoding deflate", "larger than" },
        PackageAnswerCase { "announced_past_the_cap", oversizePackage(), "The update package is too large",
            "Update package larger than 536870912 bytes", "Content-Encoding" }),
    CaseLabel());

} // namespace
