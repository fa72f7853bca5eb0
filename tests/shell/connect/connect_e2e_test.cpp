// The connect page in the real main window against the simulated receivers, on loopback: discovery, a click,
// a typed address, both kinds of code, the session code, failures and late answers after Cancel.
#include "platform/hub/sim/SimScript.h"
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/SearchLineEdit.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "support/CaseLabel.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

constexpr int kBoard = 9000;
constexpr int kBox = 9001;

class ConnectEndToEnd : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.hub = Hub::Sim;
        return o;
    }

    ConnectDeviceWidget* page() const { return window()->connectDeviceWidget(); }

    void typeAndConnect(const QString& text)
    {
        SearchLineEdit* field = page()->entryField();
        field->clear();
        type(field, text);
        key(field, Qt::Key_Return);
    }

    // The "Connect failed" box, if shown.
    static QWidget* failureBox()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CustomMessageBox*>(top);
            if (!box || !box->isVisible()) {
                continue;
            }
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text() == "Connect failed") {
                    return box;
                }
            }
        }
        return nullptr;
    }

    QPushButton* cancelOfWaitBox() const
    {
        CustomMessageBox* box = page()->waitBox();
        if (!box) {
            return nullptr;
        }
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == "Cancel") {
                return button;
            }
        }
        return nullptr;
    }

    size_t connectsReceived() const { return simHub()->receivedCount("zktclient", "connect"); }
};

TEST_F(ConnectEndToEnd, DiscoveryListsTheSimulatedReceivers)
{
    CustomListItem* board = ShellConnect::rowOf(window(), *simHub(), kBoard);
    CustomListItem* box = ShellConnect::rowOf(window(), *simHub(), kBox);
    ASSERT_TRUE(board && box);
    EXPECT_EQ(board->getDevice().name, "Sim Board");
    EXPECT_EQ(box->getDevice().name, "Sim Box");
}

TEST_F(ConnectEndToEnd, ClickOnARowConnectsAndRemembersTheReceiver)
{
    window()->slotChangeDeviceName("Room 1&2");
    ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kBoard));
    EXPECT_EQ(simHub()->receiver(kBoard).senderName, "Room 1&2");
    EXPECT_FALSE(page()->waitBox()->isVisible());
    ASSERT_FALSE(page()->myRows().isEmpty());
    EXPECT_EQ(page()->myRows()[0]->getDevice().name, "Sim Board");
    const QList<SearchedDevice> saved = ConfigManager::instance()->loadDevices();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved[0].name, "Sim Board");
    EXPECT_EQ(saved[0].port, kBoard);
    EXPECT_EQ(failureBox(), nullptr);
}

struct TypedCase
{
    std::string label;
    QString text; // "@sim": the simulated receivers' address
    bool clientCode;
};

void PrintTo(const TypedCase& c, std::ostream* out)
{
    *out << c.label;
}

class TypedConnect : public ConnectEndToEnd, public testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedConnect, ReachesSimBoard)
{
    const TypedCase& c = GetParam();
    const QString text = c.text == "@sim" ? QString::fromStdString(simHub()->address()) : c.text;
    typeAndConnect(text);
    ASSERT_TRUE(waitUntil([&] { return simHub()->receiver(kBoard).connected && !page()->connectTimer()->isActive(); }));
    bool clientCode = false;
    for (const SimHub::Received& r : simHub()->received()) {
        if (r.address == "zktclient" && r.action == "connect") {
            clientCode = r.data.find("&connectType=ClientSSID") != std::string::npos;
        }
    }
    EXPECT_EQ(clientCode, c.clientCode);
    EXPECT_EQ(page()->myRows().value(0) ? page()->myRows()[0]->getDevice().name : "", "Sim Board");
    EXPECT_EQ(failureBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sim, TypedConnect,
    testing::Values(TypedCase { "Address", "@sim", false }, TypedCase { "UpperCaseCode", "SIMBOARD", true },
        TypedCase { "JoinCode", "700700", true }),
    CaseLabel());

TEST_F(ConnectEndToEnd, SessionCodeConnectsSimBox)
{
    ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kBox, "1234"));
    EXPECT_TRUE(simHub()->receiver(kBox).connected);
}

TEST_F(ConnectEndToEnd, WrongSessionCodeIsAskedAgainThenTimesOut)
{
    page()->setConnectTimeoutMs(5000);
    CustomListItem* row = ShellConnect::rowOf(window(), *simHub(), kBox);
    ASSERT_TRUE(row);
    click(row->connectButton());
    ASSERT_TRUE(waitUntil([&] { return page()->sessionDialog() && page()->sessionDialog()->isVisible(); }));
    QPointer<inputDialog> first = page()->sessionDialog();
    type(first->findChild<QLineEdit*>("lineEdit"), "0000");
    for (QPushButton* button : first->findChildren<QPushButton*>()) {
        if (button->text() == "OK") {
            click(button);
            break;
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return page()->sessionDialog() && page()->sessionDialog() != first.data()
            && page()->sessionDialog()->isVisible();
    })) << "asked again";
    QPointer<inputDialog> second = page()->sessionDialog();
    ASSERT_TRUE(waitUntil([&] { return failureBox() != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); })) << "the dialog closes with its attempt";
    EXPECT_FALSE(simHub()->receiver(kBox).connected);
}

struct FailureCase
{
    std::string label;
    QString text;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.label;
}

class TypedFailure : public ConnectEndToEnd, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(TypedFailure, ShowsConnectFailedOnce)
{
    QSignalSpy failures(page(), &ConnectDeviceWidget::emitDeviceConnectFailed);
    typeAndConnect(GetParam().text);
    ASSERT_TRUE(waitUntil([&] { return failureBox() != nullptr; }));
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failures.count(), 1);
    EXPECT_FALSE(page()->waitBox() && page()->waitBox()->isVisible());
    EXPECT_FALSE(simHub()->receiver(kBoard).connected);
}

INSTANTIATE_TEST_SUITE_P(Sim, TypedFailure,
    testing::Values(FailureCase { "UnknownJoinCode", "123123" }, FailureCase { "OtherNetwork", "10.0.0.5" },
        FailureCase { "FreeAddressOnTheSimNetwork", "127.0.0.77" }),
    CaseLabel());

TEST_F(ConnectEndToEnd, LateDecodeAfterCancelConnectsNothing)
{
    typeAndConnect("NOSUCH");
    ASSERT_TRUE(waitUntil([&] { return cancelOfWaitBox() && cancelOfWaitBox()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return simHub()->receivedCount("ssid_gen", "decode") == 1; }));
    click(cancelOfWaitBox());
    ASSERT_TRUE(simHub()->initiate(kBoard, "ssid_gen.onDecode"));
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(connectsReceived(), 0u);
    EXPECT_FALSE(simHub()->receiver(kBoard).connected);
    EXPECT_EQ(failureBox(), nullptr);
}

TEST_F(ConnectEndToEnd, HeldJoinReplyAfterCancelConnectsNothing)
{
    simHub()->joinCodes().setHolding(true);
    typeAndConnect("700700");
    ASSERT_TRUE(waitUntil([&] { return simHub()->joinCodes().heldCount() == 1; }));
    click(cancelOfWaitBox());
    EXPECT_EQ(simHub()->joinCodes().releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([&] { return simHub()->joinCodes().heldCount() == 0; }));
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(connectsReceived(), 0u);
    EXPECT_EQ(failureBox(), nullptr);
}

} // namespace
