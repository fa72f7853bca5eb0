// With the Chinese translation compiled from the source file here, the update's widgets and messages show our
// Chinese; a text whose entry differs from the code stays English and shows up.
#include "support/FakeNetworkInfo.h"
#include "support/SourceChinese.h"
#include "update/AboutWidget.h"
#include "update/DlgChooseUpdate.h"
#include "update/UpdateDialog.h"
#include "update/UpdateManager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class ChineseUpdateTexts : public ::testing::Test
{
protected:
    // install() returns an empty string on success; any other text fails SetUp and is printed.
    void SetUp() override { ASSERT_EQ(chinese.install(), QString()); }

    // A missing child gives "<no name>" rather than a null dereference, so the failure shows which
    // name was wrong.
    template <typename T> static QString textOf(const QWidget& widget, const char* name)
    {
        const T* child = widget.findChild<T*>(name);
        // The `%1` is replaced by the name that was looked up.
        return child ? child->text() : QString("<no %1>").arg(name);
    }

    SourceChinese chinese;
};

TEST_F(ChineseUpdateTexts, Dialogs)
{
    DlgChooseUpdate choose(nullptr);
    choose.setVersion("2.0.2.0");
    EXPECT_EQ(choose.windowTitle(), "提示");
    EXPECT_EQ(textOf<QLabel>(choose, "label"), "检测到新版本");
    EXPECT_EQ(textOf<QPushButton>(choose, "pushButton"), "下次再说");
    EXPECT_EQ(textOf<QPushButton>(choose, "pushButton_2"), "立即升级");
    // The version passed in appears after "V " and is not translated.
    EXPECT_EQ(textOf<QLabel>(choose, "label_2"), "V 2.0.2.0");

    UpdateDialog announce(nullptr);
    announce.setUpdateInfo("2.0.1.9");
    EXPECT_EQ(announce.windowTitle(), "软件更新");
    EXPECT_EQ(textOf<QLabel>(announce, "titleLabel"), "软件更新可用");
    // The version is put into the translated text after the full-width colon.
    EXPECT_EQ(textOf<QLabel>(announce, "versionLabel"), "新版本可用：2.0.1.9");
    EXPECT_EQ(textOf<QPushButton>(announce, "laterButton"), "稍后安装");
    EXPECT_EQ(textOf<QPushButton>(announce, "downloadButton"), "立即下载");
}

TEST_F(ChineseUpdateTexts, AboutBox)
{
    AboutWidget box(nullptr);
    EXPECT_EQ(textOf<QLabel>(box, "titleLabel"), "关于");
    // The version label follows the same pattern as in English: the word, then the version with no
    // space.
    EXPECT_EQ(textOf<QLabel>(box, "versionLabel"), "版本2.0.1.9");
    EXPECT_EQ(textOf<QLabel>(box, "nameLabel"), "Ostreva");
    EXPECT_EQ(textOf<QPushButton>(box, "checkButton"), "检查");
    EXPECT_EQ(textOf<QPushButton>(box, "privacyButton"), "隐私政策");
    EXPECT_EQ(textOf<QPushButton>(box, "helpButton"), "帮助中心");
}

TEST_F(ChineseUpdateTexts, ManagerReportsInChinese)
{
    FakeNetworkInfo::install();
    UpdateManager manager;
    // An empty service URL makes the check end in an error signal.
    manager.setServiceUrl("");
    QSignalSpy errors(&manager, &UpdateManager::errorOccurred);
    manager.checkForUpdates("2.0.1.9");
    // The count check catches an error sent during checkForUpdates itself, before wait() could
    // start listening.
    ASSERT_TRUE(errors.count() > 0 || errors.wait(5000));
    EXPECT_EQ(errors.first().at(0).toString(), "网络错误");
    FakeNetworkInfo::uninstall();
}

} // namespace
