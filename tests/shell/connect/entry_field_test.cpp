// The connect page's entry field in the real main window, as a user meets it right after the start: every empty
// submit shows the error, which stays whatever the focus does and goes once the user types or a connection starts.
#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/SearchLineEdit.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kError = "Incorrect information,please try again";

class EntryField : public ShellFixture
{
protected:
    ConnectDeviceWidget* page() const { return window()->connectDeviceWidget(); }
    SearchLineEdit* field() const { return page()->entryField(); }
    // The error as the screen shows it: the text under the field and the field's red outline.
    bool errorShown() const
    {
        return page()->errorLabel()->isVisible() && page()->errorLabel()->text() == kError
            && field()->styleSheet().contains("border: 1px solid red");
    }
    bool errorGone() const
    {
        return !page()->errorLabel()->isVisible() && !field()->styleSheet().contains("border: 1px solid red");
    }
};

TEST_F(EntryField, EveryEmptySubmitShowsTheErrorUntilTheUserTypes)
{
    // Right after the start the window is usually not active yet: the focus the submit gives the field arrives
    // with the activation, later. The error stays when it comes.
    click(page()->connectButton());
    EXPECT_TRUE(errorShown());
    // Qt's own activation, as the system's arrives: other test programs may hold the X server's focus.
    QApplication::setActiveWindow(window());
    ASSERT_TRUE(waitUntil([&] { return window()->isActiveWindow(); }));
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));
    EXPECT_TRUE(errorShown());

    // Leaving the field (for the left bar's "Connect") and coming back changes nothing either.
    click(find<QPushButton>("connectButton"));
    ASSERT_TRUE(waitUntil([&] { return !field()->hasFocus(); }));
    EXPECT_TRUE(errorShown());
    click(field());
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));
    EXPECT_TRUE(errorShown());

    type(field(), "1");
    EXPECT_TRUE(errorGone());
    key(field(), Qt::Key_Backspace);
    EXPECT_TRUE(errorGone()) << "an emptied field is no submit";

    // Again, by the button and by Return.
    click(page()->connectButton());
    EXPECT_TRUE(errorShown());
    type(field(), "A");
    EXPECT_TRUE(errorGone());
    key(field(), Qt::Key_Backspace);
    key(field(), Qt::Key_Return);
    EXPECT_TRUE(errorShown());
}

class EntryFieldOnSim : public EntryField
{
protected:
    Options options() const override { return simOnLoopback(); }
};

// The complaint is about a submit that is over once the user connects another way.
TEST_F(EntryFieldOnSim, ErrorGoesWhenAConnectionStarts)
{
    const int port = simHub()->receivers().front().port;
    CustomListItem* row = ShellConnect::rowOf(window(), *simHub(), port);
    ASSERT_NE(row, nullptr);
    click(page()->connectButton());
    ASSERT_TRUE(errorShown());

    click(row->connectButton());
    EXPECT_TRUE(errorGone()) << "the attempt started under the old complaint";
    ASSERT_TRUE(waitUntil([&] { return window()->connectedWidget()->isVisible(); }));
    click(window()->connectedWidget()->exitButton());
    ASSERT_TRUE(waitUntil([&] { return page()->isVisible(); }));
    EXPECT_TRUE(errorGone()) << "the complaint came back with the page";
}

} // namespace
