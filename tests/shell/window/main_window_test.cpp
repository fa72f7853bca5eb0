// The main window as a user first meets it, on the recording hub.
#include "screens/connect/ConnectDeviceWidget.h"
#include "shell/MessageBubble.h"
#include "support/ShellFixture.h"
#include "support/XClient.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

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

TEST_F(MainWindowShell, ClosingEndsTheLoopWhileAParentlessPanelIsOpen)
{
    QWidget panel;
    panel.setWindowTitle("panel");
    panel.resize(200, 100);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(MainWindowShell, MinimiseLeavesTheWindowMinimisedAndFrameless)
{
    click(find("titleBar")->findChild<QWidget*>("minimizeButton"));
    EXPECT_TRUE(waitUntil([&] { return window()->isMinimized(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window()->isMinimized());
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    // What a window manager is told: the window as it is now, iconified.
    XClient x(qEnvironmentVariable("DISPLAY"));
    EXPECT_TRUE(x.asksToBeIconic(window()->winId()));
}

TEST_F(MainWindowShell, ModalQuestionsAreAnsweredByClickingTheirButtons)
{
    QMessageBox box(QMessageBox::Information, "Prompt", "Go on?", QMessageBox::Yes | QMessageBox::No, window());
    answerNextModal([this](QWidget* modal) {
        ASSERT_EQ(modal, QApplication::activeModalWidget());
        click(static_cast<QMessageBox*>(modal)->button(QMessageBox::No));
    });
    EXPECT_EQ(box.exec(), int(QMessageBox::No));
}

TEST_F(MainWindowShell, ToastShowsCentredAndHidesItself)
{
    auto* bubble = new MessageBubble("Saved", window());
    bubble->setSize(200);
    bubble->showMessageAtCenter();
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_GE(bubble->width(), 200);
    EXPECT_EQ(bubble->geometry().center(), window()->rect().center());
    EXPECT_EQ(bubble->findChild<QLabel*>()->text(), "Saved");
    EXPECT_TRUE(waitUntil([&] { return !bubble->isVisible(); }));
}

// The stream views come with their pages' first use: an OpenGL view in the window would make every paint of
// the whole window go through OpenGL from the start.
TEST_F(MainWindowShell, HoldsNoOpenGLViewUntilAStreamPageNeedsOne)
{
    ASSERT_TRUE(waitExposed());
    EXPECT_TRUE(window()->findChildren<QOpenGLWidget*>().isEmpty());
}

// Nothing moves on the idle window once the search round is over, so nothing wakes the program: not the
// connect page's search animation, nor that of a hidden panel.
TEST_F(MainWindowShell, IdleWindowAnimatesNothingOnceTheSearchRoundIsOver)
{
    const auto running = [] {
        QStringList owners;
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* label = qobject_cast<QLabel*>(widget);
            if (label && label->movie() && label->movie()->state() == QMovie::Running) {
                owners << label->window()->metaObject()->className();
            }
        }
        return owners;
    };
    EXPECT_TRUE(waitUntil([&] { return running().isEmpty(); }, ConnectDeviceWidget::kSearchRoundMs + kWaitMs))
        << running().join(", ").toStdString();
}

} // namespace
