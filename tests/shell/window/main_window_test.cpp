// The main window as a user first meets it, on the recording hub.
#include "support/ShellFixture.h"

#include <QPushButton>
#include <QStackedWidget>

namespace {

class MainWindowShell : public ShellFixture
{
};

TEST_F(MainWindowShell, OpensFramelessWithOnlyConnectAndClosesFromTheTitleBar)
{
    ASSERT_TRUE(waitExposed());
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window()->size(), QSize(800, 600));
    ASSERT_NE(find("titleBar"), nullptr);
    EXPECT_TRUE(find("titleBar")->isVisible());

    const QStringList buttons
        = { "connectButton", "viewButton", "shareItemsButton", "virtualDevicesButton", "whiteBoardButton" };
    QStringList shown;
    for (const QString& name : buttons) {
        auto* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        if (button->isVisible()) {
            shown << button->text();
        }
    }
    EXPECT_EQ(shown, QStringList { "Connect" });
    EXPECT_EQ(find<QStackedWidget>("pages")->currentWidget(), find("connectPage"));

    EXPECT_EQ(closeAndShutDown(), 0);
}

} // namespace
