// The window's side of the update: the background download it records, and the About box it shows.
#include "UpdateWindowFixture.h"
#include "update/AboutWidget.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace {

class WindowUpdate : public UpdateWindowFixture
{
protected:
    void offerPackage(bool force)
    {
        server.setRoute(
            "/files/ostreva-2.0.2.0-linux-x86_64.tar.gz", { 200, "application/gzip", QByteArray(4096, 'p') });
        const QJsonObject reply { { "apkVersionName", kNewVersion },
            { "apkFileUrl", server.url("/files/ostreva-2.0.2.0-linux-x86_64.tar.gz").toString() },
            { "forceUpdate", force } };
        server.setRoute(UpdateManager::kQueryPath,
            { 200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact) });
    }

    // A top-level window of its own, not a child of the main window.
    static AboutWidget* aboutBox()
    {
        AboutWidget* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            found = found ? found : qobject_cast<AboutWidget*>(widget);
        }
        return found;
    }
    static int aboutBoxCount()
    {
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

    EXPECT_EQ(runLoop([&] { QTest::mouseClick(install, Qt::LeftButton); }), 0);
    ASSERT_EQ(installer->installs.size(), 1);
    EXPECT_EQ(installer->installs.first(), qMakePair(record.filePath, QString(kNewVersion)));
}

TEST_F(WindowUpdate, OneAboutBoxThatAPressOnTheWindowHides)
{
    setUpdateService(false);
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(waitExposed());

    window()->showAboutBox();
    AboutWidget* box = aboutBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box, kWaitMs));
    EXPECT_TRUE(box->isWindow());

    QTest::mouseClick(find("pages"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([box] { return !box->isVisible(); }));

    window()->showAboutBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(aboutBoxCount(), 1);
    EXPECT_EQ(closeAndShutDown(), 0);
}

} // namespace
