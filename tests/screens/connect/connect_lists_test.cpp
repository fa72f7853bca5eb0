// The connect page's two lists: discovery records, remembered receivers from the file, remark and removal
// through a row's buttons, and the rows themselves.
#include "screens/connect/ConnectPageTest.h"
#include "support/CaseLabel.h"

#include <QLabel>
#include <QSignalSpy>

namespace connectpage {
namespace {

// Builds a discovery record with a fixed service type "_cast._tcp" and port 9000. Only name,
// address, serial and action vary between cases, and the action defaults to add.
SearchedDevice found(const std::string& name, const std::string& ip, const std::string& sn,
    const std::string& action = SearchedDevice::kActionAdd)
{
    return SearchedDevice(name, "_cast._tcp", ip, 9000, action, sn);
}

QStringList shown(const QList<CustomListItem*>& rows)
{
    QStringList texts;
    for (CustomListItem* row : rows) {
        texts << row->nameLabel()->text() + "@" + row->addressLabel()->text();
    }
    return texts;
}

// Reads the receivers file back in file order and formats each one like a row's name label: the
// name, plus the remark in parentheses when it is non-empty. This lets the file be compared with
// the rows.
QStringList savedNames()
{
    QStringList names;
    for (const SearchedDevice& d : ConfigManager::instance()->loadDevices()) {
        names << QString::fromStdString(d.name + (d.remark.empty() ? "" : "(" + d.remark + ")"));
    }
    return names;
}

using ListsTest = ConnectPageTest;

TEST_F(ListsTest, DiscoveryAddsUpdatesAndRemovesAvailableRows)
{
    // Before any record arrives, the tip is shown and names the fixture's network "HomeNet".
    EXPECT_TRUE(page->tipWidget()->isVisible());
    EXPECT_TRUE(page->tipLabel()->text().contains("HomeNet"));
    // The first discovered receiver hides the tip.
    page->updataDevice(found("Board", "192.168.1.30", "SN1"));
    EXPECT_FALSE(page->tipWidget()->isVisible());
    // The same serial "SN1" with a new name and address replaces the existing row instead of
    // adding a second one.
    page->updataDevice(found("Board 2", "192.168.1.31", "SN1"));
    EXPECT_EQ(shown(page->availableRows()), QStringList { "Board 2@192.168.1.31" });
    // "update" is neither add nor remove, so the list keeps its single row.
    page->updataDevice(found("Other", "192.168.1.32", "SN2", "update"));
    EXPECT_EQ(page->availableRows().size(), 1) << "an unknown action is ignored";
    // Two receivers without a serial number stay two rows.
    page->updataDevice(found("NoSn A", "192.168.1.40", ""));
    page->updataDevice(found("NoSn B", "192.168.1.41", ""));
    // Without a serial, rows are told apart by address, and the newest row is placed first.
    EXPECT_EQ(shown(page->availableRows()),
        (QStringList { "NoSn B@192.168.1.41", "NoSn A@192.168.1.40", "Board 2@192.168.1.31" }));
    // A removal with no serial matches its row by address.
    page->updataDevice(found("", "192.168.1.40", "", SearchedDevice::kActionRemove));
    // A removal with an empty address matches by serial alone, so "Board 2" goes.
    page->updataDevice(found("", "", "SN1", SearchedDevice::kActionRemove));
    EXPECT_EQ(shown(page->availableRows()), QStringList { "NoSn B@192.168.1.41" });
    EXPECT_EQ(page->availableList()->count(), 1);
    page->updataDevice(found("", "192.168.1.41", "", SearchedDevice::kActionRemove));
    EXPECT_EQ(page->availableList()->count(), 0);
    // Emptying the list does not bring the tip back.
    EXPECT_FALSE(page->tipWidget()->isVisible()) << "the tip never returns";
}

TEST_F(ListsTest, FoundRememberedReceiverMovesUpWithItsRemarkAndIsSavedFirst)
{
    SearchedDevice a = found("A", "192.168.1.30", "SN1");
    a.remark = "Desk";
    const SearchedDevice b = found("B", "192.168.1.31", "SN2");
    // The file is filled before the page opens, so openPage() loads both receivers into My
    // devices, newest first.
    ConfigManager::instance()->addDevice({ a, b });
    openPage();
    EXPECT_EQ(shown(page->myRows()), (QStringList { "B@192.168.1.31", "A(Desk)@192.168.1.30" }));

    // A fresh record for SN1 moves A to the top with its new name and address and keeps the remark
    // "Desk". The file is rewritten with it first.
    page->updataDevice(found("A new", "192.168.1.33", "SN1"));
    EXPECT_EQ(shown(page->myRows()), (QStringList { "A new(Desk)@192.168.1.33", "B@192.168.1.31" }));
    EXPECT_EQ(savedNames(), (QStringList { "A new(Desk)", "B" }));
    // The available list shows the discovered name without the remembered remark.
    EXPECT_EQ(shown(page->availableRows()), QStringList { "A new@192.168.1.33" });
    // Re-added without losing the remark; a removal leaves My devices and the file alone.
    page->updataDevice(found("A new", "192.168.1.33", "SN1"));
    page->updataDevice(found("", "", "SN1", SearchedDevice::kActionRemove));
    EXPECT_EQ(shown(page->myRows()), (QStringList { "A new(Desk)@192.168.1.33", "B@192.168.1.31" }));
    EXPECT_EQ(savedNames(), (QStringList { "A new(Desk)", "B" }));
}

TEST_F(ListsTest, ReceiversOnAnotherNetworkAreHiddenAndNotCounted)
{
    ConfigManager::instance()->addDevice(
        { found("A", "192.168.1.30", "SN1"), found("B", "192.168.1.31", "SN2"), found("C", "10.0.0.9", "SN3") });
    openPage();
    EXPECT_EQ(shown(page->myRows()), (QStringList { "C@10.0.0.9", "B@192.168.1.31", "A@192.168.1.30" }));
    QListWidget* list = page->myList();
    // C's row exists but is hidden.
    EXPECT_TRUE(list->item(0)->isHidden());
    EXPECT_FALSE(list->item(1)->isHidden());
    EXPECT_FALSE(list->item(2)->isHidden());
    // The list height counts only the two visible rows plus the top and bottom frame.
    EXPECT_EQ(list->height(), 2 * CustomListItem::kMyRowSize.height() + 2 * list->frameWidth());
}

TEST_F(ListsTest, RemarkAndRemovalThroughTheRowButtonsLast)
{
    // Two remembered receivers without serial numbers: each keeps its own remark.
    ConfigManager::instance()->addDevice({ found("A", "192.168.1.30", ""), found("B", "192.168.1.31", "") });
    openPage();
    ASSERT_EQ(page->myRows().size(), 2);
    // Row 0 is B because the last added receiver is listed first.
    CustomListItem* b = page->myRows()[0];
    QTest::mouseClick(b->remarkButton(), Qt::LeftButton);
    inputDialog* dialog = page->remarkDialog();
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    auto* field = dialog->findChild<QLineEdit*>("lineEdit");
    field->clear();
    QTest::keyClicks(field, "Desk");
    // Saving the dialog applies the remark to the row that opened it.
    QTest::mouseClick(dialog->findChild<QPushButton*>("SaveBtn"), Qt::LeftButton);
    EXPECT_EQ(shown(page->myRows()), (QStringList { "B(Desk)@192.168.1.31", "A@192.168.1.30" }));
    // The file keeps its own order (A then B) while the list shows B first.
    EXPECT_EQ(savedNames(), (QStringList { "A", "B(Desk)" }));

    // Reopening reloads from the file, which proves the remark was saved.
    openPage();
    EXPECT_EQ(shown(page->myRows()), (QStringList { "B(Desk)@192.168.1.31", "A@192.168.1.30" }));
    // Row 1 is A; its remove button drops it from both the list and the file.
    QTest::mouseClick(page->myRows()[1]->removeButton(), Qt::LeftButton);
    EXPECT_EQ(shown(page->myRows()), QStringList { "B(Desk)@192.168.1.31" });
    EXPECT_EQ(savedNames(), QStringList { "B(Desk)" });
    openPage();
    EXPECT_EQ(shown(page->myRows()), QStringList { "B(Desk)@192.168.1.31" });
}

TEST_F(ListsTest, RemovalRemovesEveryEqualRecord)
{
    // Two records share serial SN1 at different addresses.
    ConfigManager::instance()->addDevice({ found("A", "192.168.1.30", "SN1"), found("A again", "192.168.1.31", "SN1"),
        found("B", "192.168.1.32", "SN2") });
    openPage();
    ASSERT_EQ(page->myRows().size(), 3);
    // Row 1 is one of the SN1 records. Removing it also clears the other one, leaving only B in
    // the list and in the file.
    QTest::mouseClick(page->myRows()[1]->removeButton(), Qt::LeftButton);
    EXPECT_EQ(shown(page->myRows()), QStringList { "B@192.168.1.32" });
    EXPECT_EQ(savedNames(), QStringList { "B" });
}

TEST_F(ListsTest, NetworkNameChangesTheTipEscaped)
{
    const QString before = page->tipLabel()->text();
    // An empty network name leaves the tip text as it was.
    page->changeWifiName("");
    EXPECT_EQ(page->tipLabel()->text(), before);
    page->changeWifiName("<img src=x>");
    // Markup in a network name reaches the tip as escaped entities, never as a live tag.
    EXPECT_TRUE(page->tipLabel()->text().contains("Current network:&lt;img src=x&gt;"));
    EXPECT_FALSE(page->tipLabel()->text().contains("<img src=x>"));
}

// ---- The row ----

struct RowCase
{
    // Names the case through PrintTo and CaseLabel.
    std::string label;
    bool isMyDevice;
    // The size the row must report: my-device rows are wider (280) than found rows (200), and both
    // are 54 high.
    QSize sizeHint;
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.label;
}

// Resources are loaded before each row is built, because rows use them while they are constructed.
class DeviceRow : public testing::TestWithParam<RowCase>
{
protected:
    void SetUp() override { MediaResources::ensureLoaded(); }
};

TEST_P(DeviceRow, ButtonsSizeAndClicks)
{
    const RowCase& c = GetParam();
    // The row has no parent, so show() gives it its own window. The wait for exposure lets clicks
    // land.
    CustomListItem row(SearchedDevice("Board", "_cast._tcp", "192.168.1.30", 9000, "SN1"), c.isMyDevice, nullptr);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(row.sizeHint(), c.sizeHint);
    // Remark and remove buttons exist only on my-device rows.
    EXPECT_EQ(row.remarkButton() != nullptr, c.isMyDevice);
    EXPECT_EQ(row.removeButton() != nullptr, c.isMyDevice);

    QSignalSpy connects(&row, &CustomListItem::startConnect);
    // A left click on the row body emits startConnect. The right click that follows adds nothing.
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(connects.count(), 1);
    QTest::mouseClick(&row, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(connects.count(), 1);
    // The connect button is a second way to emit the same signal.
    QTest::mouseClick(row.connectButton(), Qt::LeftButton);
    EXPECT_EQ(connects.count(), 2);
    // The signal carries the row's device, identified here by serial.
    EXPECT_EQ(connects.at(1).at(0).value<SearchedDevice>().sn, "SN1");

    row.slotChangeRemark("Desk");
    EXPECT_EQ(row.nameLabel()->text(), "Board(Desk)");
    EXPECT_EQ(row.getDevice().remark, "Desk");
    // setDevice replaces the name and address but keeps the stored remark. The label then shows
    // only the new name.
    row.setDevice(SearchedDevice("Board 2", "_cast._tcp", "192.168.1.31", 9001, "SN1"));
    EXPECT_EQ(row.nameLabel()->text(), "Board 2");
    EXPECT_EQ(row.getRemark(), "Desk");
    EXPECT_EQ(row.getDevice().remark, "Desk");
    // An empty remark shows the bare name.
    row.slotChangeRemark("");
    EXPECT_EQ(row.nameLabel()->text(), "Board 2");

    if (c.isMyDevice) {
        QSignalSpy remarks(&row, &CustomListItem::signChangeRemark);
        QSignalSpy removals(&row, &CustomListItem::emitDeleteDevice);
        // The remark is restored first, so the remark button reports "Desk".
        row.slotChangeRemark("Desk");
        QTest::mouseClick(row.remarkButton(), Qt::LeftButton);
        QTest::mouseClick(row.removeButton(), Qt::LeftButton);
        ASSERT_EQ(remarks.count(), 1);
        EXPECT_EQ(remarks.at(0).at(0).toString(), "Desk");
        ASSERT_EQ(removals.count(), 1);
        // The removal signal carries the device set by setDevice, hence .31 rather than .30.
        EXPECT_EQ(removals.at(0).at(0).value<SearchedDevice>().ip, "192.168.1.31");
    }
}

INSTANTIATE_TEST_SUITE_P(ConnectPage, DeviceRow,
    testing::Values(RowCase { "MyDevice", true, QSize(280, 54) }, RowCase { "Found", false, QSize(200, 54) }),
    CaseLabel());

TEST(DeviceRowText, NamesAreShownAsPlainText)
{
    // Markup in a name is shown literally because the label uses plain-text format.
    CustomListItem row(SearchedDevice("<b>Board</b>", "_cast._tcp", "192.168.1.30", 9000, "SN1"), false, nullptr);
    EXPECT_EQ(row.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.nameLabel()->text(), "<b>Board</b>");
}

} // namespace
} // namespace connectpage
