// The start-up question and the update announcement, driven by clicks as a user drives them.
#include "ShownWindow.h"
#include "support/QtPrinters.h"
#include "update/DlgChooseUpdate.h"
#include "update/UpdateDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Time limit in milliseconds for the dialog to close.
constexpr int kWaitMs = 5000;
// Points in dialog coordinates. In the normal layout they fall on "Next time" and "Update now".
const QPoint kNextTimeSpot(75, 149);
const QPoint kUpdateNowSpot(226, 149);

// Clicks whatever lies at `spot` in the dialog; the dialog's result once it closed, -1 if it stayed open.
int clickAt(QDialog& dialog, const QPoint& spot)
{
    // Made before the click, so a dialog that closes during the click is still recorded.
    QSignalSpy finished(&dialog, &QDialog::finished);
    QWidget* target = dialog.childAt(spot);
    if (!target) {
        // -2 means nothing lies at the spot, which is kept apart from -1, a dialog that stayed
        // open.
        return -2;
    }
    // The click lands on the same point, changed into the target widget's coordinates.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&dialog, spot));
    // The first argument of finished is the dialog's result code.
    return finished.isEmpty() ? -1 : finished.first().at(0).toInt();
}

class ChooseUpdate : public ::testing::Test
{
protected:
    // Every test starts with the version set and the dialog on screen.
    void SetUp() override
    {
        dialog.setVersion("2.0.2.0");
        ASSERT_TRUE(showWindow(&dialog));
    }

    DlgChooseUpdate dialog;
};

TEST_F(ChooseUpdate, OffersBothChoicesUnderTheVersion)
{
    // The dialog is a frameless, translucent tool window of fixed size.
    EXPECT_EQ(dialog.size(), QSize(301, 173));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(dialog.findChild<QLabel*>("label_2")->text(), "V 2.0.2.0");
    EXPECT_EQ(dialog.findChild<QLabel*>("label")->text(), "New version detected");
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.childAt(kNextTimeSpot))->text(), "Next time");
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.childAt(kUpdateNowSpot))->text(), "Update now");

    EXPECT_EQ(clickAt(dialog, kNextTimeSpot), QDialog::Rejected);
    // "Next time" closed the dialog, so it is shown again for the second click.
    dialog.show();
    EXPECT_EQ(clickAt(dialog, kUpdateNowSpot), QDialog::Accepted);
}

TEST_F(ChooseUpdate, ForcedUpdateLeavesOnlyUpdateNowToClick)
{
    dialog.setForceUpdate();
    // The forced layout stretches "Update now" over the full 301-pixel width, so both spots land
    // on it.
    EXPECT_EQ(dialog.findChild<QPushButton*>("pushButton_2")->geometry(), QRect(0, 126, 301, 47));
    for (const QPoint spot : { kNextTimeSpot, kUpdateNowSpot }) {
        // Each accepted click closes the dialog, so it is shown again on every pass.
        dialog.show();
        EXPECT_EQ(qobject_cast<QPushButton*>(dialog.childAt(spot))->text(), "Update now");
        EXPECT_EQ(clickAt(dialog, spot), QDialog::Accepted);
    }
}

TEST_F(ChooseUpdate, EscapeDeclinesEvenAForcedUpdate)
{
    dialog.setForceUpdate();
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Escape closes the dialog as a rejection even when the update is forced.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    EXPECT_EQ(finished.first().at(0).toInt(), QDialog::Rejected);
}

TEST(UpdateAnnouncement, EachButtonAnnouncesThenAccepts)
{
    struct Case
    {
        const char* button;
        const char* announced;
    };
    // Each case makes a new dialog, so the signals from one click do not mix with the other.
    for (const Case c : { Case { "downloadButton", "download" }, Case { "laterButton", "later" } }) {
        UpdateDialog dialog;
        dialog.setUpdateInfo("2.0.2.0");
        EXPECT_EQ(dialog.windowTitle(), "Software Update");
        EXPECT_EQ(dialog.size(), QSize(500, 200));
        EXPECT_EQ(dialog.findChild<QLabel*>("versionLabel")->text(), "New version available: 2.0.2.0");
        EXPECT_EQ(dialog.findChild<QLabel*>("titleLabel")->text(), "Software Update Available");
        ASSERT_TRUE(showWindow(&dialog));

        QStringList trail;
        QObject::connect(&dialog, &UpdateDialog::downloadRequested, [&] { trail << "download"; });
        QObject::connect(&dialog, &UpdateDialog::installLaterRequested, [&] { trail << "later"; });
        // `finished` is recorded after the button's own signal, so the trail shows their order.
        QObject::connect(&dialog, &QDialog::finished, [&](int result) { trail << QString::number(result); });
        QTest::mouseClick(dialog.findChild<QPushButton*>(c.button), Qt::LeftButton);
        // The button's signal comes first, then `finished` with 1, the value of QDialog::Accepted.
        EXPECT_EQ(trail, (QStringList { c.announced, "1" })) << c.button;
        // Accepting also hides the dialog.
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace
