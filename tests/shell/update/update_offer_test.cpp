// The start-up update offer on the real main window: a valid hand-off record brings the question, anything
// else the online query; an accepted offer ends the program only when the install step really started.
#include "UpdateWindowFixture.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "support/CaseLabel.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "update/DlgChooseUpdate.h"
#include "update/PackageFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <ostream>

namespace {

// A point in the offer dialog's own coordinates; the forced-offer test clicks whatever child
// widget lies there rather than a button found by name.
const QPoint kNextTimeSpot(75, 149);

// True as soon as one record holds the text anywhere in it; an empty list gives false.
bool containsText(const std::vector<std::string>& records, const std::string& text)
{
    for (const std::string& record : records) {
        if (record.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Records that do not count: the online query runs and no question comes.
struct QueryCase
{
    const char* label;
    // Null means no record is written at all; otherwise the record carries this version.
    const char* version;
    // Passed as writeRecord's third argument; the case with it false is the one expecting the
    // "File does not exist:" warning.
    bool makeFile;
    // Clears the saved record's file path after writing it.
    bool emptyPath;
    bool warnsMissingFile;
};

// Lets gtest print a case by its label in failure messages.
void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << c.label;
}

class NoOffer : public UpdateWindowFixture, public testing::WithParamInterface<QueryCase>
{
};

TEST_P(NoOffer, QueriesTheServiceInstead)
{
    const QueryCase& c = GetParam();
    if (c.version) {
        writeRecord(c.version, false, c.makeFile);
    }
    // Loads, empties the path and saves back, so every other field written by writeRecord stays as
    // it was.
    if (c.emptyPath) {
        UpdateRecord record = UpdateRecord::load();
        record.filePath.clear();
        ASSERT_TRUE(record.save());
    }
    // The test below waits for the error "The current version is the latest", which is how this
    // answer ends the query.
    server.setRoute(UpdateManager::kQueryPath, { 400, "application/json", R"({"errorCode":40})" });
    // Without a callback, modals are only counted in modalsShown.
    watchModals();
    // Started before the shell so the warning raised while the record is checked at start-up is
    // caught.
    LogCapture warnings(QtWarningMsg);
    // The spy exists before startShell so errors emitted during start-up are recorded.
    QSignalSpy errors(UpdateManager::getInstance(), &UpdateManager::errorOccurred);
    ASSERT_TRUE(startShell());

    // The service's answer arrives, so nothing is left in flight.
    ASSERT_TRUE(waitUntil(
        [&] { return !errors.isEmpty() && errors.last().at(0).toString() == "The current version is the latest"; }));
    EXPECT_EQ(queryCount(), 1);
    EXPECT_EQ(modalsShown, 0);
    // Only the missing-file case warns; an empty path is turned away without that warning.
    EXPECT_EQ(containsText(warnings.take(), "File does not exist:"), c.warnsMissingFile);
    EXPECT_EQ(closeAndShutDown(), 0);
}

// Each record here fails to bring the question: none at all, a version not newer, an empty path,
// or a package file that is gone.
INSTANTIATE_TEST_SUITE_P(Records, NoOffer,
    testing::Values(QueryCase { "no_record", nullptr, true, false, false },
        QueryCase { "same_version", "2.0.1.9", true, false, false },
        QueryCase { "older_version", "2.0.1.8", true, false, false },
        QueryCase { "newer_without_a_path", "2.0.2.0", true, true, false },
        QueryCase { "newer_with_the_file_gone", "2.0.2.0", false, false, true }),
    CaseLabel());

TEST_F(UpdateWindowFixture, NextTimeKeepsTheRecordAndAsksNoService)
{
    // Install requests then land in installer->installs instead of running.
    useFakeInstaller();
    const QString package = writeRecord(kNewVersion);
    // With no service, any online query would fail; the check after sendPostedEvents relies on
    // that.
    setUpdateService(false);
    QString shownVersion;
    // Here "pushButton" declines for now: no install follows; "pushButton_2" in the failed-install
    // test is the accepting button.
    watchModals([&](QDialog* modal) {
        ASSERT_TRUE(qobject_cast<DlgChooseUpdate*>(modal));
        shownVersion = modal->findChild<QLabel*>("label_2")->text();
        QTest::mouseClick(modal->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    });
    QSignalSpy errors(UpdateManager::getInstance(), &UpdateManager::errorOccurred);
    ASSERT_TRUE(startShell());

    EXPECT_EQ(modalsShown, 1);
    EXPECT_EQ(shownVersion, "V 2.0.2.0");
    EXPECT_TRUE(installer->installs.isEmpty());
    // A query without a service would end in a queued "Network Error".
    QCoreApplication::sendPostedEvents();
    for (const QList<QVariant>& error : errors) {
        EXPECT_TRUE(error.at(0).toString().isEmpty()) << error.at(0).toString().toStdString();
    }
    // Declining leaves the record untouched, so the offer can come again on the next start.
    const UpdateRecord kept = UpdateRecord::load();
    EXPECT_EQ(kept.version, kNewVersion);
    EXPECT_EQ(kept.filePath, package);
    EXPECT_TRUE(kept.isValid());
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(UpdateWindowFixture, ForcedOfferAcceptedOnNextTimesSpotInstallsAndQuits)
{
    useFakeInstaller();
    // Unlike the other tests, the record is written with its second argument true.
    const QString package = writeRecord(kNewVersion, true);
    watchModals([&](QDialog* modal) {
        QWidget* target = modal->childAt(kNextTimeSpot);
        ASSERT_NE(target, nullptr);
        // mouseClick takes a position in the target's own frame, so the dialog point is mapped
        // into it.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(modal, kNextTimeSpot));
    });
    ASSERT_TRUE(startShell());

    // The install step starts off the window's thread; once it has, the program ends.
    EXPECT_EQ(runLoop([] {}), 0);
    ASSERT_EQ(installer->installs.size(), 1);
    EXPECT_EQ(installer->installs.first(), qMakePair(package, QString(kNewVersion)));
    EXPECT_EQ(queryCount(), 0);
}

struct FailedInstallCase
{
    // Set: the fake installer returns this outcome. Null: the real installer meets a package cut
    // to half its length.
    const char* label;
    // Null: the real install step with a cut-off package.
    std::optional<IPackageInstaller::Outcome> outcome;
    // The text the update bubble must show.
    const char* shown;
};

void PrintTo(const FailedInstallCase& c, std::ostream* out)
{
    *out << c.label;
}

class FailedInstall : public UpdateWindowFixture, public testing::WithParamInterface<FailedInstallCase>
{
};

TEST_P(FailedInstall, ShowsTheReasonAndRunsOn)
{
    const FailedInstallCase& c = GetParam();
    QByteArray bytes = "package bytes";
    if (c.outcome) {
        installer->installOutcome = *c.outcome;
        useFakeInstaller();
    } else {
        // The temporary directory only serves to build the package; its bytes are copied out
        // before it is removed at scope end.
        QTemporaryDir work;
        ASSERT_TRUE(package_fixture::makePackage(work.filePath("p.tar.gz"), kNewVersion));
        bytes = package_fixture::readFile(work.filePath("p.tar.gz"));
        // Halving, e.g. 1000 bytes to 500, cuts the archive short so unpacking fails.
        bytes.truncate(bytes.size() / 2);
    }
    writeRecord(kNewVersion, false, true, bytes);
    watchModals(
        [](QDialog* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("pushButton_2"), Qt::LeftButton); });
    ASSERT_TRUE(startShell());

    QWidget* bubble = nullptr;
    // The lambda assigns bubble, so after success it is non-null and visible.
    ASSERT_TRUE(waitUntil([&] { return (bubble = find<QWidget>("updateBubble")) && bubble->isVisible(); }));
    EXPECT_EQ(bubble->findChild<QLabel*>()->text(), c.shown);
    // The bubble stays up longer than a scheduled quit would wait; the loop ends only by our hand.
    constexpr int kBubbleGone = 7;
    // Parented to qApp and started inside runLoop; polls every 20 ms, then is deleted once the
    // loop returns.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [bubble] {
        if (!bubble->isVisible()) {
            QCoreApplication::exit(kBubbleGone);
        }
    });
    const int code = runLoop([poll] { poll->start(20); });
    delete poll;
    EXPECT_EQ(code, kBubbleGone);
    // A failed install keeps the record valid.
    EXPECT_TRUE(UpdateRecord::load().isValid());
    EXPECT_EQ(closeAndShutDown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FailedInstall,
    testing::Values(FailedInstallCase { "cut_off_package", std::nullopt, "The update package is damaged" },
        FailedInstallCase {
            "installation_not_replaceable", IPackageInstaller::Outcome::Failed, "Could not install update" }),
    CaseLabel());

class OfferOverDiscovery : public UpdateWindowFixture
{
protected:
    // A simulated hub with no receivers, so the only board listed is the one added while the
    // question is open.
    Options options() const override
    {
        Options o = UpdateWindowFixture::options();
        o.hub = Hub::Sim;
        o.receivers = {};
        return o;
    }

    QStringList listedNames() const
    {
        QStringList names;
        for (CustomListItem* row : window()->connectDeviceWidget()->availableRows()) {
            names << QString::fromStdString(row->getDevice().name);
        }
        return names;
    }
};

TEST_F(OfferOverDiscovery, ReceiverFoundDuringTheQuestionIsListedAfterIt)
{
    writeRecord(kNewVersion);
    // The sentinel tells a callback that never ran apart from one that saw an empty list.
    QStringList listedDuringQuestion { "<not asked>" };
    watchModals([&](QDialog* modal) {
        // The board appears while the question is open; its report reaches the program and waits there.
        ASSERT_GT(simHub()->addReceiver(SimReceiverProfile()), 0);
        ASSERT_TRUE(simHub()->settle(kWaitMs));
        // Delivers what is queued, yet the page must still list nothing while the question is
        // open.
        QCoreApplication::processEvents();
        listedDuringQuestion = listedNames();
        QTest::mouseClick(modal->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(startShell());

    EXPECT_EQ(listedDuringQuestion, QStringList());
    // Handed to the page as the question closed, before anything else ran.
    const QStringList listed = listedNames();
    ASSERT_EQ(listed.size(), 1);
    // Only the name's start is fixed, so startsWith is used.
    EXPECT_TRUE(listed.first().startsWith("Sim Board")) << listed.first().toStdString();
    EXPECT_EQ(closeAndShutDown(), 0);
}

} // namespace
