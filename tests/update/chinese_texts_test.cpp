// With the Chinese translation compiled from the source file here, the update's widgets and messages read as our
// Chinese table has them; a text whose entry differs from the code stays English and shows up.
#include "support/CaseLabel.h"
#include "support/FakeNetworkInfo.h"
#include "update/AboutWidget.h"
#include "update/DlgChooseUpdate.h"
#include "update/UpdateDialog.h"
#include "update/UpdateManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>
#include <ostream>

namespace {

class ChineseUpdateTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString qm = dir.filePath("lang_Chinese.qm");
        QProcess lrelease;
        lrelease.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lrelease",
            { QStringLiteral(OSTREVA_SOURCE_DIR) + "/translate/lang_Chinese.ts", "-qm", qm });
        ASSERT_TRUE(lrelease.waitForFinished(30000));
        ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();
        ASSERT_TRUE(translator.load(qm));
        QCoreApplication::installTranslator(&translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    template <typename T> static QString textOf(const QWidget& widget, const char* name)
    {
        const T* child = widget.findChild<T*>(name);
        return child ? child->text() : QString("<no %1>").arg(name);
    }

    QTemporaryDir dir;
    QTranslator translator;
};

TEST_F(ChineseUpdateTexts, Dialogs)
{
    DlgChooseUpdate choose(nullptr);
    choose.setVersion("2.0.2.0");
    EXPECT_EQ(choose.windowTitle(), "提示");
    EXPECT_EQ(textOf<QLabel>(choose, "label"), "检测到新版本");
    EXPECT_EQ(textOf<QPushButton>(choose, "pushButton"), "下次再说");
    EXPECT_EQ(textOf<QPushButton>(choose, "pushButton_2"), "立即升级");
    EXPECT_EQ(textOf<QLabel>(choose, "label_2"), "V 2.0.2.0");

    UpdateDialog announce(nullptr);
    announce.setUpdateInfo("2.0.1.9");
    EXPECT_EQ(announce.windowTitle(), "软件更新");
    EXPECT_EQ(textOf<QLabel>(announce, "titleLabel"), "软件更新可用");
    EXPECT_EQ(textOf<QLabel>(announce, "versionLabel"), "新版本可用：2.0.1.9");
    EXPECT_EQ(textOf<QPushButton>(announce, "laterButton"), "稍后安装");
    EXPECT_EQ(textOf<QPushButton>(announce, "downloadButton"), "立即下载");
}

TEST_F(ChineseUpdateTexts, AboutBox)
{
    AboutWidget box(nullptr);
    EXPECT_EQ(textOf<QLabel>(box, "titleLabel"), "关于");
    EXPECT_EQ(textOf<QLabel>(box, "versionLabel"), "版本2.0.1.9");
    EXPECT_EQ(textOf<QLabel>(box, "nameLabel"), "Ostreva");
    EXPECT_EQ(textOf<QPushButton>(box, "checkButton"), "检查");
    EXPECT_EQ(textOf<QPushButton>(box, "privacyButton"), "隐私政策");
    EXPECT_EQ(textOf<QPushButton>(box, "helpButton"), "Help center");
}

TEST_F(ChineseUpdateTexts, ManagerReportsInChinese)
{
    FakeNetworkInfo::install();
    UpdateManager manager;
    manager.setServiceUrl("");
    QSignalSpy errors(&manager, &UpdateManager::errorOccurred);
    manager.checkForUpdates("2.0.1.9");
    ASSERT_TRUE(errors.count() > 0 || errors.wait(5000));
    EXPECT_EQ(errors.first().at(0).toString(), "网络错误");
    FakeNetworkInfo::uninstall();
}

struct TextCase
{
    const char* label;
    const char* context;
    const char* source;
    const char* chinese;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.label;
}

class UpdateText : public ChineseUpdateTexts, public testing::WithParamInterface<TextCase>
{
};

// Texts that only some outcomes or states show.
TEST_P(UpdateText, ReadsAsOurTableHasIt)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.chinese));
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateText,
    testing::Values(TextCase { "latest", "UpdateManager", "The current version is the latest", "当前已是最新版本" },
        TextCase { "invalid_format", "UpdateManager", "Invalid response format", "无效的响应格式" },
        TextCase { "cannot_save", "UpdateManager", "Could not save update file", "无法保存更新文件" },
        TextCase { "damaged", "UpdateManager", "The update package is damaged", "更新包已损坏" },
        TextCase { "too_large", "UpdateManager", "The update package is too large", "更新包过大" },
        TextCase { "cannot_install", "UpdateManager", "Could not install update", "无法安装更新" },
        TextCase { "update", "AboutWidget", "Update", "更新" },
        TextCase { "install_now", "AboutWidget", "Install Now", "现在安装" },
        TextCase { "available", "AboutWidget", " available", " 可用" },
        TextCase { "downloaded", "AboutWidget", " Download successful", " 下载成功" },
        TextCase { "up_to_date", "AboutWidget", "Already Updated.", "已更新。" }),
    CaseLabel());

} // namespace
