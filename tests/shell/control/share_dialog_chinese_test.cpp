// Sharing in Chinese: the file dialog's kinds of files read in Chinese while their patterns stay as they are.
#include "ControlEndToEnd.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>

namespace {

class ShareInChinese : public ControlEndToEnd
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
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ControlEndToEnd::SetUp();
    }
};

TEST_F(ShareInChinese, FileKindsReadInChinese)
{
    // The dialog runs its own loop: it is read and cancelled from a timer inside that loop.
    QStringList kinds;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        poll.stop();
        if (auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < combo->count(); ++i) {
                kinds << combo->itemText(i);
            }
        }
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    poll.start(10);
    click(find<QPushButton>("shareItemsButton"));
    ASSERT_TRUE(waitUntil([&] { return !kinds.isEmpty() && !QApplication::activeModalWidget(); }));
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
