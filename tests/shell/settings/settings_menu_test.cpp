// The settings menu of the real main window: where the menus open, what they mark, and what their entries change,
// store and tell the receivers.
#include "platform/PlatformLayer.h"
#include "screens/widgets/CustomMenuItem.h"
#include "screens/widgets/inputDialog.h"
#include "services/ConfigManager.h"
#include "shell/AppStartup.h"
#include "support/CaseLabel.h"
#include "support/FakeDesktopLauncher.h"
#include "support/MenuRows.h"
#include "support/ShellFixture.h"
#include "update/AboutWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QWidgetAction>

namespace {

using namespace MenuRows;

const QColor kHighlight("#E5E5E5");

bool isHighlighted(QWidget* row)
{
    // A row counts as highlighted when the pixel at (2, 2) of its grabbed image has the highlight
    // colour. A null row gives false.
    return row && QColor(row->grab().toImage().pixel(2, 2)) == kHighlight;
}

// Entries whose icon shows in the menu, which is how a choice is marked.
QStringList marked(QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (action->isIconVisibleInMenu()) {
            names << action->text();
        }
    }
    return names;
}

// A fresh read from the INI file, so each call sees what has reached the disk.
QString storedValue(const QString& path, const QString& key)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key).toString();
}

class SettingsMenu : public ShellFixture
{
protected:
    QMenu* menu() const { return window()->settingMenu(); }
    QPushButton* settingsButton() const { return find<QPushButton>("settingsButton"); }

    void clickEntry(QMenu* side, const QString& text)
    {
        EXPECT_TRUE(MenuRows::clickEntry(side, text)) << text.toStdString();
    }

    // Settings button, then the row; the side menu it opens is left open.
    void openSideMenu(const char* row)
    {
        answerNextModal([this, row](QWidget* popup) { clickRow(popup, row); });
        click(settingsButton());
    }

    // The popup is ignored: the row is found in the settings menu by its shown, possibly
    // translated, text.
    void clickRow(QWidget*, const char* row) { EXPECT_TRUE(MenuRows::clickRow(menu(), shown(row))) << row; }
};

TEST_F(SettingsMenu, OpensAboveTheButtonWithItsSideMenusBesideIt)
{
    QStringList rows;
    QRect menuGeometry;
    // The callback runs while the popup is open; closing it lets the click return.
    answerNextModal([&](QWidget* popup) {
        for (QAction* action : menu()->actions()) {
            rows << rowText(action);
        }
        menuGeometry = popup->geometry();
        popup->close();
    });
    click(settingsButton());
    EXPECT_EQ(rows, QStringList({ "About", "Device name", "Language", "Invitation", "Get Logs" }));
    const QPoint buttonTop = settingsButton()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(menuGeometry.width(), 208);
    // The menu's bottom edge meets the button's top. Its x is the button's global x plus the
    // button's x in its parent.
    EXPECT_EQ(menuGeometry.y() + menuGeometry.height(), buttonTop.y());
    EXPECT_EQ(menuGeometry.x(), buttonTop.x() + settingsButton()->x());

    const QSize hint = menu()->sizeHint();
    // Side menus start 20 pixels right of the settings menu's preferred width.
    const int sideX = buttonTop.x() + hint.width() + 20;
    struct Case
    {
        const char* row;
        QMenu* side;
        const char* otherRow;
        int fifths;
    };
    const Case cases[] = { { "Language", window()->languageMenu(), "Invitation", 3 },
        { "Invitation", window()->invitationMenu(), "Language", 2 } };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.row);
        openSideMenu(each.row);
        ASSERT_TRUE(waitUntil([&] { return each.side->isVisible() && menu()->isVisible(); }));
        EXPECT_EQ(each.side->width(), 120);
        // With a hint height of 250, each fifth is 50 pixels: the language menu sits at the
        // button's top minus 150 and the invitation menu at minus 100.
        EXPECT_EQ(each.side->pos(), QPoint(sideX, buttonTop.y() - hint.height() / 5 * each.fifths));
        // While a side menu is open, its row in the settings menu is highlighted, the other row is
        // not, and closing the side menu clears the highlight.
        EXPECT_TRUE(isHighlighted(rowOf(menu(), shown(each.row))));
        EXPECT_FALSE(isHighlighted(rowOf(menu(), shown(each.otherRow))));
        each.side->close();
        ASSERT_TRUE(waitUntil([&] { return !each.side->isVisible(); }));
        EXPECT_FALSE(isHighlighted(rowOf(menu(), shown(each.row))));
        menu()->close();
        ASSERT_TRUE(waitUntil([&] { return !menu()->isVisible(); }));
    }
    // One fifth of the settings menu lower than the language menu.
    EXPECT_EQ(window()->invitationMenu()->y() - window()->languageMenu()->y(), hint.height() / 5);
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(SettingsMenu, InvitationChoiceIsMarkedAndStoredAtOnce)
{
    const QString path = settingInfoPath();
    // Nothing stored: asked each time.
    EXPECT_EQ(marked(window()->invitationMenu()), QStringList { "Notify me" });

    struct Case
    {
        QString choice;
        QString stored;
    };
    // Switches both ways, then back, so each choice is stored as soon as it is clicked and not
    // only on the first change.
    const Case cases[] = { { "Auto-accept", "true" }, { "Notify me", "false" }, { "Auto-accept", "true" } };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.choice.toStdString());
        openSideMenu("Invitation");
        QMenu* side = window()->invitationMenu();
        ASSERT_TRUE(waitUntil([&] { return side->isVisible(); }));
        clickEntry(side, each.choice);
        ASSERT_TRUE(waitUntil([&] { return !side->isVisible() && !menu()->isVisible(); }));
        EXPECT_EQ(marked(side), QStringList { each.choice });
        EXPECT_EQ(storedValue(path, "Invitation"), each.stored);
    }
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(SettingsMenu, AboutOpensOneBoxAndNoWindowOfTheMenuOutlivesTheMainWindow)
{
    const auto aboutBoxes = [] {
        QList<AboutWidget*> boxes;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<AboutWidget*>(top)) {
                boxes << box;
            }
        }
        return boxes;
    };
    ASSERT_TRUE(aboutBoxes().isEmpty());
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        answerNextModal([this](QWidget* popup) { clickRow(popup, "About"); });
        click(settingsButton());
        // The second opening must reuse the single box rather than add another.
        ASSERT_TRUE(waitUntil([&] { return aboutBoxes().size() == 1 && aboutBoxes().first()->isVisible(); }));
        aboutBoxes().first()->close();
        ASSERT_TRUE(waitUntil([&] { return !aboutBoxes().first()->isVisible(); }));
    }
    answerNextModal([this](QWidget* popup) { clickRow(popup, "Device name"); });
    click(settingsButton());
    ASSERT_TRUE(waitUntil([&] { return window()->renameDialog() && window()->renameDialog()->isVisible(); }));

    // The menus, the box and the dialog are windows of their own; they go with the main window.
    const QList<QWidget*> ownWindows
        = { window()->languageMenu(), window()->invitationMenu(), aboutBoxes().first(), window()->renameDialog() };
    // The windows are found only by pointer in the list of live widgets and are never touched
    // after shutdown.
    EXPECT_EQ(closeAndShutDown(), 0);
    const QWidgetList left = QApplication::allWidgets();
    for (QWidget* own : ownWindows) {
        EXPECT_FALSE(left.contains(own));
    }
}

class StoredLanguage : public SettingsMenu
{
protected:
    Options options() const override
    {
        Options options;
        // Written by hand: the menu marks what the file says, not what the program last chose.
        options.settingInfo = "[General]\nDeviceName=Desk\nLanguage=2\nInvitation=false\n";
        return options;
    }
};

TEST_F(StoredLanguage, MarksFollowTheFileAndNoChangesNothing)
{
    const QString path = settingInfoPath();
    // Invitation=false marks "Notify me", shown in the stored language.
    EXPECT_EQ(marked(window()->invitationMenu()), QStringList { shown("Notify me") });

    openSideMenu("Language");
    QMenu* side = window()->languageMenu();
    ASSERT_TRUE(waitUntil([&] { return side->isVisible(); }));
    // Language=2 in the file marks 简体中文.
    EXPECT_EQ(marked(side), QStringList { "简体中文" });

    QString question;
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        question = box->windowTitle() + "|" + box->text();
        click(box->button(QMessageBox::No));
    });
    clickEntry(side, shown("English"));
    // The question appears in Chinese, the stored language; answering No keeps "2" in the file,
    // and the menu still marks 简体中文.
    ASSERT_TRUE(waitUntil([&] { return !question.isEmpty(); }));
    EXPECT_EQ(
        question, shown("Prompt") + "|" + shown("Modifying the language requires a system restart to take effect."));
    EXPECT_EQ(shown("Prompt"), QString::fromUtf8("提示"));
    EXPECT_EQ(storedValue(path, "Language"), "2");

    openSideMenu("Language");
    ASSERT_TRUE(waitUntil([&] { return side->isVisible(); }));
    EXPECT_EQ(marked(side), QStringList { "简体中文" });
    side->close();
    menu()->close();
    EXPECT_EQ(closeAndShutDown(), 0);
    EXPECT_EQ(storedValue(path, "Language"), "2");
}

// The language change: the new copy starts only after this one let go of the lock and stored the choice.
struct RestartCase
{
    // label names the instance, choice is the entry to click, answer is the reply to the restart
    // question, launches is how many new copies must start, and storedLanguage is the file value
    // afterwards.
    const char* label;
    const char* choice;
    QMessageBox::StandardButton answer;
    int launches;
    const char* storedLanguage;
};

void PrintTo(const RestartCase& param, std::ostream* out)
{
    *out << param.label;
}

class LanguageRestart : public SettingsMenu, public ::testing::WithParamInterface<RestartCase>
{
protected:
    void SetUp() override
    {
        // Installed before the shell starts, so the program's restart reaches the fake launcher;
        // it is removed only after the shell is gone.
        m_launcher = FakeDesktopLauncher::install();
        SettingsMenu::SetUp();
    }
    void TearDown() override
    {
        SettingsMenu::TearDown();
        FakeDesktopLauncher::uninstall();
    }
    std::shared_ptr<FakeDesktopLauncher> m_launcher;
};

TEST_P(LanguageRestart, StartsTheCopyOnlyOnceUnlockedAndStored)
{
    const RestartCase& param = GetParam();
    const QString path = settingInfoPath();
    bool lockFreeAtLaunch = false;
    QString languageAtLaunch;
    // Runs at the moment of launch. tryLock(0) checks without waiting whether the single-instance
    // lock is already released, and the lock is let go again when `lock` leaves scope.
    m_launcher->onStart = [&](const FakeDesktopLauncher::Start&) {
        QLockFile lock(AppStartup::lockFilePath());
        lockFreeAtLaunch = lock.tryLock(0);
        languageAtLaunch = storedValue(path, "Language");
    };

    const int code = runLoop([&] {
        chooseLanguage(QString::fromUtf8(param.choice), param.answer, [&] {
            if (param.answer == QMessageBox::No) {
                // Nothing ends the loop by itself after No.
                QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
            }
        });
    });
    // Yes ends the loop with 0; after No, the test's own exit gives 7.
    EXPECT_EQ(code, param.answer == QMessageBox::Yes ? 0 : 7);
    EXPECT_EQ(storedValue(path, "Language"), param.storedLanguage);
    shutDown();

    // The new copy gets the same program, arguments without the program name, and folder, and it
    // starts only after the lock was freed and the choice stored.
    ASSERT_EQ(m_launcher->starts.size(), param.launches);
    if (param.launches > 0) {
        const FakeDesktopLauncher::Start& start = m_launcher->starts.first();
        EXPECT_EQ(start.program, QCoreApplication::applicationFilePath());
        EXPECT_EQ(start.arguments, QCoreApplication::arguments().mid(1));
        EXPECT_EQ(start.folder, QCoreApplication::applicationDirPath());
        EXPECT_TRUE(lockFreeAtLaunch);
        EXPECT_EQ(languageAtLaunch, param.storedLanguage);
    }
}

// After No, the stored value reads as empty, the same as with no Language key at all.
INSTANTIATE_TEST_SUITE_P(Answers, LanguageRestart,
    ::testing::Values(RestartCase { "ChineseYes", "简体中文", QMessageBox::Yes, 1, "2" },
        RestartCase { "ActiveLanguageYes", "English", QMessageBox::Yes, 1, "0" },
        RestartCase { "ChineseNo", "简体中文", QMessageBox::No, 0, "" }),
    CaseLabel());

} // namespace
