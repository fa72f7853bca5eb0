// Entries of the settings menu that reach outside the window (the log folder through the desktop's own opener,
// the device name the receivers are told), and the highlight of the left tabs.
#include "platform/ProgramEnvironment.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimScript.h"
#include "screens/widgets/inputDialog.h"
#include "support/CaseLabel.h"
#include "support/LogCapture.h"
#include "support/MenuRows.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>
#include <algorithm>
#include <memory>

namespace {

// The same value names the receiver both to ShellConnect::clickReceiver and to the hub's receiver
// lookup.
constexpr int kBoard = 9000;

class SettingsEntry : public ShellFixture
{
protected:
    void chooseFromSettings(const QString& row)
    {
        // The callback is registered before the click because the click opens the settings menu,
        // and the row must be clicked while that menu is shown.
        answerNextModal([this, row](QWidget*) {
            EXPECT_TRUE(MenuRows::clickRow(window()->settingMenu(), row)) << row.toStdString();
        });
        click(find<QPushButton>("settingsButton"));
    }
};

[[maybe_unused]] const bool kOpenerFirstOnPath = StandInOpener::putFolderFirstOnPath();

// How the opener ends, and whether the user is then told where the logs are.
struct OpenerCase
{
    std::string label;
    const char* end;
    bool told;
};

void PrintTo(const OpenerCase& c, std::ostream* out)
{
    *out << c.label;
}

// "Get Logs" through the system's real opener, found on PATH as the desktop finds it.
class GetLogs : public SettingsEntry, public testing::WithParamInterface<OpenerCase>
{
protected:
    // The shell is not started by the base SetUp, so the log folder and the opener can be set up
    // before the program reads its environment.
    Options options() const override
    {
        Options options;
        options.startInSetUp = false;
        return options;
    }

    void SetUp() override
    {
        SettingsEntry::SetUp();
        // Every character a shell or an argument splitter would take apart.
        m_logFolder = tmpDir() + QString::fromUtf8("/a b#%'\";$(touch p)日志");
        ASSERT_TRUE(QDir().mkpath(m_logFolder));
        m_opener = std::make_unique<StandInOpener>(QString::fromUtf8(GetParam().end));
        ASSERT_TRUE(m_opener->isReady());
        ProgramEnvironment::standIn("OSTREVA_LOG_DIR", m_logFolder.toStdString());
        ASSERT_TRUE(startShell());
        ASSERT_TRUE(waitExposed());
    }

    // The shell shuts down first, while the variable and the opener still exist; only then are
    // both removed.
    void TearDown() override
    {
        SettingsEntry::TearDown();
        ProgramEnvironment::withdraw("OSTREVA_LOG_DIR");
        m_opener.reset();
    }

    // Null until the program creates the box, and null again after it is gone.
    QMessageBox* message() const { return find<QMessageBox>("logFolderMessage"); }

    QString m_logFolder;
    std::unique_ptr<StandInOpener> m_opener;
};

TEST_P(GetLogs, OpensTheFolderTheLogIsWrittenToAndNamesItWhenThatFails)
{
    LogCapture infos(QtInfoMsg);
    chooseFromSettings("Get Logs");
    ASSERT_TRUE(waitUntil([&] { return m_opener->hasRun(); }));
    const QStringList arguments = m_opener->arguments();
    // Exactly one argument: the whole folder goes as one URL, not split at its spaces.
    ASSERT_EQ(arguments.size(), 1) << arguments.join(" | ").toStdString();
    const QUrl url(arguments.at(0));
    EXPECT_TRUE(url.isLocalFile()) << arguments.at(0).toStdString();
    // Had # or % reached the opener unescaped, the URL would read part of the path as a fragment
    // or an escape, and the local file would differ from the folder.
    EXPECT_EQ(url.toLocalFile(), m_logFolder);
    // The folder holds at least one file, so the opener was pointed at the folder the log is
    // actually written to.
    EXPECT_FALSE(QDir(m_logFolder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    // Each place a shell could have run in is checked for the file `touch p` would leave.
    for (const QString& folder : { workDir(), tmpDir(), StandInOpener::folder(), QDir::currentPath() }) {
        EXPECT_FALSE(QFile::exists(folder + "/p")) << folder.toStdString();
    }

    // Only the exit-0 case lands here. take() drains the captured records, so they are collected
    // across polls until one mentions the opener.
    if (!GetParam().told) {
        // The opener's success is recorded once it ended; nothing is shown for it.
        std::vector<std::string> records;
        ASSERT_TRUE(waitUntil([&] {
            for (const std::string& record : infos.take()) {
                records.push_back(record);
            }
            return std::any_of(records.begin(), records.end(),
                [](const std::string& record) { return record.find("xdg-open") != std::string::npos; });
        }));
        EXPECT_EQ(message(), nullptr);
        EXPECT_EQ(closeAndShutDown(), 0);
        return;
    }
    // Any failing end, whether code 3, code 4 or a crash, shows the "Prompt" box, whose text must
    // contain the full folder path.
    ASSERT_TRUE(waitUntil([&] { return message() && message()->isVisible(); }));
    EXPECT_EQ(message()->windowTitle(), "Prompt");
    EXPECT_TRUE(message()->text().contains(m_logFolder)) << message()->text().toStdString();
    click(message()->button(QMessageBox::Ok));
    ASSERT_TRUE(waitUntil([&] { return !message(); }));
    EXPECT_EQ(closeAndShutDown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Openers, GetLogs,
    testing::Values(OpenerCase { "Opens", "exit 0", false }, OpenerCase { "NoFileManager", "exit 3", true },
        OpenerCase { "ActionFailed", "exit 4", true }, OpenerCase { "Crashes", "kill -SEGV $$", true }),
    CaseLabel());

class LeftTabs : public ShellFixture
{
};

TEST_F(LeftTabs, OnlyTheNamedTabLooksSelected)
{
    struct Button
    {
        const char* objectName;
        const char* icon;
    };
    const Button buttons[]
        = { { "connectButton", "connect" }, { "viewButton", "view" }, { "shareItemsButton", "ShareItems" },
              { "virtualDevicesButton", "virtualDevice" }, { "whiteBoardButton", "whiteBoard" } };
    // Icons are compared by their pixels at 24x24; this tells a selected picture from an
    // unselected one.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    struct Case
    {
        const char* tab;
        const char* selectedButton; // nullptr: none
    };
    // "WhiteBoard" and "" must leave all five buttons unselected, including the whiteboard button.
    const Case cases[]
        = { { "Connect", "connectButton" }, { "View", "viewButton" }, { "ShareItems", "shareItemsButton" },
              { "virtualDevices", "virtualDevicesButton" }, { "WhiteBoard", nullptr }, { "", nullptr } };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.tab);
        window()->updateLeftTab(each.tab);
        for (const Button& button : buttons) {
            SCOPED_TRACE(button.objectName);
            auto* widget = find<QPushButton>(button.objectName);
            ASSERT_NE(widget, nullptr);
            // A button counts as selected only when its object name matches this case's
            // selectedButton.
            const bool selected = each.selectedButton && QLatin1String(each.selectedButton) == button.objectName;
            // Both the text colour and the background in the button's own style sheet follow the
            // selection.
            EXPECT_EQ(widget->styleSheet().contains("color:#1890FF"), selected);
            EXPECT_EQ(widget->styleSheet().contains("background-color:#EEEEEE"), selected);
            // For example, the selected view button must show :/res/ic_view_sel.png, and every
            // other button its _nor picture.
            const QString icon = QStringLiteral(":/res/ic_%1_%2.png").arg(button.icon, selected ? "sel" : "nor");
            ASSERT_FALSE(QIcon(icon).isNull()) << icon.toStdString();
            EXPECT_EQ(picture(widget->icon()), picture(QIcon(icon))) << icon.toStdString();
        }
    }
    EXPECT_EQ(closeAndShutDown(), 0);
}

// The device name as the receivers, the settings file and the connect page get it.
class DeviceName : public SettingsEntry
{
protected:
    Options options() const override
    {
        Options options;
        // The simulated hub with its default receivers, and a stored name "Desk" that the dialog
        // must show first.
        options.hub = Hub::Sim;
        options.receivers = SimScript::defaultReceivers();
        options.settingInfo = "[General]\nDeviceName=Desk\nLanguage=0\nInvitation=true\n";
        return options;
    }

    // The services the program configured since `from` (discovery goes on meanwhile and is left out).
    std::vector<std::string> announcedSince(size_t from) const
    {
        // Discovery texts are skipped by keeping only "config" actions. Each entry reads like
        // `airplay/config {"name":"Desk"}`.
        std::vector<std::string> texts;
        const auto received = simHub()->received();
        for (size_t i = from; i < received.size(); ++i) {
            if (received[i].action == "config") {
                texts.push_back(received[i].address + "/" + received[i].action + " " + received[i].data);
            }
        }
        return texts;
    }

    QString storedName() const
    {
        // The settings file is opened anew on each call, so it shows what the program has written
        // to disk.
        QSettings settings(settingInfoPath(), QSettings::IniFormat);
        return settings.value("DeviceName").toString();
    }

    // Both services must be told, airplay first and then mirracast, with the same body.
    std::vector<std::string> announcing(const std::string& name) const
    {
        const std::string data = "{\"name\":\"" + name + "\"}";
        return { "airplay/config " + data, "mirracast/config " + data };
    }
};

TEST_F(DeviceName, SavedFromTheDialogReachesReceiversAndFile)
{
    // Settling first makes `before` come after all start-up traffic.
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    const size_t before = simHub()->received().size();
    chooseFromSettings("Device name");
    inputDialog* dialog = window()->renameDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    auto* field = dialog->findChild<QLineEdit*>("lineEdit");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Desk");
    field->selectAll();
    type(field, "Room_A-1");
    click(dialog->findChild<QPushButton*>("SaveBtn"));
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    // Saving tells both services the new name and also writes it to the file.
    EXPECT_EQ(announcedSince(before), announcing("Room_A-1"));
    EXPECT_EQ(storedName(), "Room_A-1");
    // The connect page names this computer to the receiver with the new name.
    ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kBoard));
    EXPECT_EQ(simHub()->receiver(kBoard).senderName, "Room_A-1");
    EXPECT_EQ(closeAndShutDown(), 0);
    // The name is still stored after shutdown, so shutting down does not write the old one back.
    EXPECT_EQ(storedName(), "Room_A-1");
}

TEST_F(DeviceName, EmptyNameIsRefusedAndNothingChanges)
{
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    const size_t before = simHub()->received().size();
    chooseFromSettings("Device name");
    inputDialog* dialog = window()->renameDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    auto* field = dialog->findChild<QLineEdit*>("lineEdit");
    ASSERT_NE(field, nullptr);
    field->selectAll();
    // Backspace over the selected text leaves the field empty.
    key(field, Qt::Key_Backspace);
    ASSERT_TRUE(field->text().isEmpty());
    QString hint;
    // The refusal box is modal, so it is answered by the callback while the save click is still in
    // progress.
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        hint = box->windowTitle();
        click(box->button(QMessageBox::Ok));
    });
    click(dialog->findChild<QPushButton*>("SaveBtn"));
    // The box is titled "Hint"; nothing is announced and the file still says "Desk".
    EXPECT_EQ(hint, "Hint");
    ASSERT_TRUE(simHub()->settle(kWaitMs));
    EXPECT_TRUE(announcedSince(before).empty());
    EXPECT_EQ(storedName(), "Desk");
    EXPECT_EQ(closeAndShutDown(), 0);
}

TEST_F(DeviceName, AnnouncedAndStoredTextsAreTheSameCut)
{
    struct Case
    {
        const char* label;
        QString given;
        QString expected; // empty: nothing changes
    };
    // 15 letters, then a pair of UTF-16 units across the 16th and 17th, then three more.
    const QString emoji = QString::fromUtf8("ABCDEFGHIJKLMNO\xF0\x9F\x98\x80xyz");
    // The emoji is four UTF-8 bytes but two UTF-16 units, so 15 + 2 + 3 = 20.
    ASSERT_EQ(emoji.size(), 20);
    // "long" keeps 16 of 19 letters. For the pair, a cut at 16 would split it, so only the 15
    // letters before it are kept. "empty" changes nothing.
    const Case cases[] = { { "plain", "Room_A-1", "Room_A-1" }, { "long", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP" },
        { "pair across the cut", emoji, emoji.left(15) }, { "empty", "", "" } };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        ASSERT_TRUE(simHub()->settle(kWaitMs));
        const size_t before = simHub()->received().size();
        const QString storedBefore = storedName();
        window()->slotChangeDeviceName(each.given);
        ASSERT_TRUE(simHub()->settle(kWaitMs));
        if (each.expected.isEmpty()) {
            EXPECT_TRUE(announcedSince(before).empty());
            EXPECT_EQ(storedName(), storedBefore);
            continue;
        }
        EXPECT_EQ(announcedSince(before), announcing(each.expected.toStdString()));
        EXPECT_EQ(storedName(), each.expected);
        // The stored name never ends with half a pair.
        EXPECT_FALSE(QChar(storedName().back()).isHighSurrogate());
    }
    EXPECT_EQ(closeAndShutDown(), 0);
}

} // namespace
