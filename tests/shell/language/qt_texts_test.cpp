// Qt's own texts follow the language: the Share Items file dialog of the real main window reads in Chinese while
// Chinese is chosen, and in English again once English is chosen from the settings menu.
#include "shell/control/ControlEndToEnd.h"
#include "support/FakeDesktopLauncher.h"
#include "support/MenuRows.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

class QtTexts : public ControlEndToEnd
{
protected:
    Options options() const override
    {
        Options o = ControlEndToEnd::options();
        o.settingInfo = "[General]\nLanguage=2\n";
        return o;
    }

    void SetUp() override
    {
        // The restart the language change asks for is recorded, not run.
        m_launcher = FakeDesktopLauncher::install();
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ControlEndToEnd::SetUp();
    }

    void TearDown() override
    {
        ControlEndToEnd::TearDown();
        FakeDesktopLauncher::uninstall();
    }

    // Qt's texts of the Share Items dialog: its three labels, then its two buttons.
    QStringList shareDialogTexts()
    {
        // The dialog runs its own loop: it is read and cancelled from a timer inside that loop.
        QStringList texts;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                return;
            }
            poll.stop();
            for (const char* label : { "lookInLabel", "fileNameLabel", "fileTypeLabel" }) {
                auto* shown = dialog->findChild<QLabel*>(label);
                texts << (shown ? shown->text() : QString("no ") + label);
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            texts << buttons->button(QDialogButtonBox::Open)->text()
                  << buttons->button(QDialogButtonBox::Cancel)->text();
            buttons->button(QDialogButtonBox::Cancel)->click();
        });
        poll.start(10);
        click(find<QPushButton>("shareItemsButton"));
        EXPECT_TRUE(waitUntil([&] { return !texts.isEmpty() && !QApplication::activeModalWidget(); }));
        return texts;
    }

    std::shared_ptr<FakeDesktopLauncher> m_launcher;
};

TEST_F(QtTexts, ShareDialogReadsInChineseAndInEnglishOnceEnglishIsChosen)
{
    EXPECT_EQ(shareDialogTexts(),
        QStringList({ QString::fromUtf8("查找范围："), QString::fromUtf8("文件名称(&N)："),
            QString::fromUtf8("文件类型："), QString::fromUtf8("打开(&O)"), QString::fromUtf8("取消") }));

    // English from the settings menu, answered Yes: the program leaves its loop to start again.
    const int code = runLoop([&] {
        answerNextModal([&](QWidget*) {
            answerNextModal([&](QWidget* side) {
                answerNextModal([&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    click(box->button(QMessageBox::Yes));
                });
                EXPECT_TRUE(MenuRows::clickEntry(qobject_cast<QMenu*>(side), "English"));
            });
            EXPECT_TRUE(MenuRows::clickRow(window()->settingMenu(), MenuRows::shown("Language")));
        });
        click(find<QPushButton>("settingsButton"));
    });
    ASSERT_EQ(code, 0);

    EXPECT_EQ(shareDialogTexts(), QStringList({ "Look in:", "File &name:", "Files of type:", "Open", "Cancel" }));
}

} // namespace
