// The Share Items file dialog of the real main window in Chinese: Qt's own texts follow the language, in English
// again once English is chosen from the settings menu; the kinds of files read in Chinese, their patterns as
// they are.
#include "shell/control/ControlEndToEnd.h"
#include "support/FakeDesktopLauncher.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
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

    // What `read` takes from the Share Items dialog, which is then cancelled.
    QStringList readShareDialog(const std::function<QStringList(QFileDialog*)>& read)
    {
        // The dialog runs its own loop: it is read and cancelled from a timer inside that loop.
        QStringList texts;
        bool done = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                return;
            }
            poll.stop();
            texts = read(dialog);
            done = true;
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        poll.start(10);
        click(find<QPushButton>("shareItemsButton"));
        EXPECT_TRUE(waitUntil([&] { return done && !QApplication::activeModalWidget(); }));
        return texts;
    }

    // Qt's texts of the Share Items dialog: its three labels, then its two buttons.
    QStringList shareDialogTexts()
    {
        return readShareDialog([](QFileDialog* dialog) {
            QStringList texts;
            for (const char* label : { "lookInLabel", "fileNameLabel", "fileTypeLabel" }) {
                auto* shown = dialog->findChild<QLabel*>(label);
                texts << (shown ? shown->text() : QString("no ") + label);
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            return texts << buttons->button(QDialogButtonBox::Open)->text()
                         << buttons->button(QDialogButtonBox::Cancel)->text();
        });
    }

    std::shared_ptr<FakeDesktopLauncher> m_launcher;
};

TEST_F(QtTexts, ShareDialogReadsInChineseAndInEnglishOnceEnglishIsChosen)
{
    EXPECT_EQ(shareDialogTexts(),
        QStringList({ QString::fromUtf8("查找范围："), QString::fromUtf8("文件名称(&N)："),
            QString::fromUtf8("文件类型："), QString::fromUtf8("打开(&O)"), QString::fromUtf8("取消") }));

    // English from the settings menu, answered Yes: the program leaves its loop to start again.
    const int code = runLoop([&] { chooseLanguage("English", QMessageBox::Yes); });
    ASSERT_EQ(code, 0);

    EXPECT_EQ(shareDialogTexts(), QStringList({ "Look in:", "File &name:", "Files of type:", "Open", "Cancel" }));
}

TEST_F(QtTexts, FileKindsReadInChinese)
{
    const QStringList kinds = readShareDialog([](QFileDialog* dialog) {
        QStringList items;
        if (auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < combo->count(); ++i) {
                items << combo->itemText(i);
            }
        }
        return items;
    });
    QStringList names;
    for (const QString& kind : kinds) {
        names << kind.section(" (", 0, 0);
    }
    EXPECT_EQ(names,
        QStringList({ QString::fromUtf8("图片"), QString::fromUtf8("视频"), QString::fromUtf8("音频"),
            QString::fromUtf8("文件") }));
    EXPECT_TRUE(kinds.value(0).endsWith("(*.png *.jpg *.jpeg *.bmp *.xpm *.svg *.gif)"))
        << kinds.value(0).toStdString();
}

} // namespace
