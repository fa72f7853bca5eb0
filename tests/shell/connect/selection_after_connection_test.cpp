// After a connection ends the connect page shows no selection: not on the row the user clicked, and not on
// another receiver once "My devices" has reordered. Rows are clicked where a user clicks them, on their text,
// through the window as the system delivers it.
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "support/CaseLabel.h"
#include "support/QtPrinters.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kBoard = 9000;
constexpr int kBox = 9001;

struct ClickCase
{
    const char* label;
    bool myDevices; // else "Available devices"
    int port;
    QString sessionCode;
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.label;
}

class SelectionAfterConnection : public ShellFixture, public testing::WithParamInterface<ClickCase>
{
protected:
    Options options() const override
    {
        Options o = simOnLoopback();
        o.startInSetUp = false;
        return o;
    }

    ConnectDeviceWidget* page() const { return window()->connectDeviceWidget(); }

    // Where either list shows a selection or a current row, as "list: names".
    QStringList selections() const
    {
        QStringList found;
        for (QListWidget* list : { page()->myList(), page()->availableList() }) {
            const QString name = list == page()->myList() ? "my" : "available";
            for (QListWidgetItem* item : list->selectedItems()) {
                found << name + " selected: " + rowName(list, item);
            }
            if (list->currentItem()) {
                found << name + " current: " + rowName(list, list->currentItem());
            }
        }
        return found;
    }

    static QString rowName(QListWidget* list, QListWidgetItem* item)
    {
        auto* row = qobject_cast<CustomListItem*>(list->itemWidget(item));
        return row ? QString::fromStdString(row->getDevice().name) : QString("?");
    }

    CustomListItem* rowFor(int port) const
    {
        for (CustomListItem* row : GetParam().myDevices ? page()->myRows() : page()->availableRows()) {
            if (row->getDevice().port == port) {
                return row;
            }
        }
        return nullptr;
    }

    static QPushButton* okButton(QWidget* dialog)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "OK" && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    // A press and release on the row's address, delivered to the window.
    void clickRow(CustomListItem* row)
    {
        QLabel* address = row->addressLabel();
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
            address->mapTo(window(), address->rect().center()));
    }
};

TEST_P(SelectionAfterConnection, NoRowStaysSelected)
{
    const ClickCase& c = GetParam();
    // Remembered from earlier runs: the box above the board, so a connection to the board reorders the list.
    const std::string address = simHub()->address();
    ConfigManager::instance()->addDevice({ SearchedDevice("Sim Box", "_zkclient._tcp", address, kBox, "SIMSN9001"),
        SearchedDevice("Sim Board", "_zkclient._tcp", address, kBoard, "SIMSN9000") });
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(waitExposed());
    ASSERT_NE(ShellConnect::rowOf(window(), *simHub(), kBoard), nullptr);
    ASSERT_NE(ShellConnect::rowOf(window(), *simHub(), kBox), nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CustomListItem* row = rowFor(c.port);
        ASSERT_NE(row, nullptr);
        clickRow(row);
        if (!c.sessionCode.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return page()->sessionDialog() && page()->sessionDialog()->isVisible(); }));
            QTest::keyClicks(page()->sessionDialog()->findChild<QLineEdit*>("lineEdit"), c.sessionCode);
            click(okButton(page()->sessionDialog()));
        }
        ASSERT_TRUE(waitUntil([&] { return window()->connectedWidget()->isVisible(); }));
        // Once the hub has reported the end, a new click starts a new attempt.
        QSignalSpy ended(page(), &ConnectDeviceWidget::signOnDisConnected);
        click(window()->connectedWidget()->exitButton());
        ASSERT_TRUE(waitUntil([&] { return page()->isVisible() && ended.count() > 0; }));
        EXPECT_EQ(selections(), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectionAfterConnection,
    testing::Values(ClickCase { "AvailableRow", false, kBoard, "" },
        ClickCase { "MyDevicesRowMovedUp", true, kBoard, "" },
        ClickCase { "MyDevicesRowWithSessionCode", true, kBox, "1234" }),
    CaseLabel());

} // namespace
