// The real main window started in Chinese: the texts a user meets first read in Chinese, and the entry field's
// hint is one text, before and after the field was used.
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/widgets/SearchLineEdit.h"
#include "support/MenuRows.h"
#include "support/QtPrinters.h"
#include "support/ShellFixture.h"
#include "update/AboutWidget.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

const QString kFieldHint = QString::fromUtf8("投屏码 或 IP 地址");

class InChinese : public ShellFixture
{
protected:
    Options options() const override
    {
        Options o;
        o.settingInfo = "[General]\nLanguage=2\n";
        return o;
    }

    SearchLineEdit* field() const { return window()->connectDeviceWidget()->entryField(); }
};

TEST_F(InChinese, EntryFieldHintIsOneTextBeforeAndAfterUse)
{
    EXPECT_EQ(field()->placeholderText(), kFieldHint);
    // Qt's own activation, as the system's arrives: other test programs may hold the X server's focus.
    QApplication::setActiveWindow(window());
    ASSERT_TRUE(waitUntil([&] { return window()->isActiveWindow(); }));
    click(field());
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));
    EXPECT_EQ(field()->placeholderText(), QString());
    click(find<QPushButton>("connectButton"));
    ASSERT_TRUE(waitUntil([&] { return !field()->hasFocus(); }));
    EXPECT_EQ(field()->placeholderText(), kFieldHint);
}

TEST_F(InChinese, AboutBoxLinksReadInChinese)
{
    answerNextModal(
        [this](QWidget*) { EXPECT_TRUE(MenuRows::clickRow(window()->settingMenu(), MenuRows::shown("About"))); });
    click(find<QPushButton>("settingsButton"));
    AboutWidget* box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            box = box ? box : qobject_cast<AboutWidget*>(top);
        }
        return box && box->isVisible();
    }));
    QStringList buttons;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        buttons << button->text();
    }
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("帮助中心"))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("隐私政策"))) << buttons.join('|').toStdString();
    EXPECT_FALSE(buttons.contains("Help center"));
}

} // namespace
