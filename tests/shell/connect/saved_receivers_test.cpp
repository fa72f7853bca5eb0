// A long store of remembered receivers in the real main window: "My devices" shows every one, the file's last
// record on top, each with its remark, those of another network hidden, and the file stays as it was.
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "services/ConfigManager.h"
#include "support/ShellFixture.h"

#include <QLabel>
#include <QListWidget>

namespace {

constexpr int kSaved = 1500;

class SavedReceivers : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.startInSetUp = false;
        return o;
    }

    // Every seventh on another network; every fifth with a remark.
    static QList<SearchedDevice> store()
    {
        QList<SearchedDevice> devices;
        for (int i = 0; i < kSaved; ++i) {
            const std::string ip
                = i % 7 == 3 ? "10.9.8." + std::to_string(i % 250 + 1) : "127.0.0." + std::to_string(i % 250 + 1);
            SearchedDevice device("Receiver " + std::to_string(i), "_zkclient._tcp", ip, 9000 + i % 100,
                SearchedDevice::kActionAdd, "SN-" + std::to_string(i));
            device.remark = i % 5 == 0 ? "Room " + std::to_string(i) : "";
            devices.append(device);
        }
        return devices;
    }
};

TEST_F(SavedReceivers, ListedLastFirstWithRemarksAndNetworks)
{
    const QList<SearchedDevice> saved = store();
    ConfigManager::instance()->addDevice(saved);
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(waitExposed());

    ConnectDeviceWidget* page = window()->connectDeviceWidget();
    QListWidget* list = page->myList();
    ASSERT_EQ(list->count(), kSaved);
    ASSERT_EQ(page->myRows().size(), kSaved);
    QStringList wrong;
    int shown = 0;
    for (int i = 0; i < kSaved; ++i) {
        const SearchedDevice& expected = saved.at(kSaved - 1 - i);
        const QString name = QString::fromStdString(expected.name);
        const QString label
            = expected.remark.empty() ? name : name + "(" + QString::fromStdString(expected.remark) + ")";
        auto* row = qobject_cast<CustomListItem*>(list->itemWidget(list->item(i)));
        const bool hidden = expected.ip.rfind("127.0.0.", 0) != 0;
        if (row != page->myRows().at(i) || !row || row->nameLabel()->text() != label
            || row->addressLabel()->text() != QString::fromStdString(expected.ip) || row->getDevice().sn != expected.sn
            || row->getDevice().port != expected.port || list->item(i)->isHidden() != hidden) {
            wrong << QString("row %1").arg(i);
        }
        shown += hidden ? 0 : 1;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 10).join(", ").toStdString();
    EXPECT_GT(shown, 3);
    // Three shown rows tall, whatever the length.
    EXPECT_EQ(list->height(), 3 * CustomListItem::kMyRowSize.height() + 2 * list->frameWidth());

    const QList<SearchedDevice> after = ConfigManager::instance()->loadDevices();
    ASSERT_EQ(after.size(), kSaved);
    for (int i = 0; i < kSaved; ++i) {
        ASSERT_EQ(after.at(i).sn, saved.at(i).sn) << i;
        ASSERT_EQ(after.at(i).remark, saved.at(i).remark) << i;
    }
}

} // namespace
