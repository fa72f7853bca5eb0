// The search field, the switch with its knob, and the settings menu row.
#include "WidgetTesting.h"
#include "screens/widgets/CustomMenuItem.h"
#include "screens/widgets/SearchLineEdit.h"
#include "screens/widgets/Slider.h"
#include "screens/widgets/SwitchButton.h"

#include <QMenu>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace widgettesting;

namespace {

// Expected field colours: grey when idle, white once focused. The knob test reuses kWhite for the
// knob.
const QColor kIdleGrey("#F5F5F5");
const QColor kWhite("#FFFFFF");

// A search field with a neighbour to take the focus away.
class SearchHost : public QWidget
{
public:
    SearchHost()
    {
        // The field goes above its neighbour. Both pointers are set by default member
        // initialisers, which run before this body, so the layout receives live widgets.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(neighbour);
        resize(400, 120);
    }
    // Returns false if the window is not exposed or never becomes active, so every caller ASSERTs
    // on it.
    bool open()
    {
        show();
        if (!QTest::qWaitForWindowExposed(this)) {
            return false;
        }
        // No window manager hands out the focus on the test server.
        activateWindow();
        // Set from the application side as well: focus moves between the two line edits are only
        // reported inside the active window.
        QApplication::setActiveWindow(this);
        return waitUntil([this] { return isActiveWindow(); });
    }
    // A point of the field's background, away from icon, text and border.
    QColor background() { return pixelAt(field, QPoint(field->width() - 12, field->height() / 2)); }

    // Both children are parented to the host, so they are freed with it.
    SearchLineEdit* field = new SearchLineEdit(this);
    QLineEdit* neighbour = new QLineEdit(this);
};

struct EnterCase
{
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const EnterCase& c, std::ostream* out)
{
    *out << c.label;
}

class SearchEnter : public WidgetTest, public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(SearchEnter, AsksToConnectOnceAndInsertsNothing)
{
    SearchHost host;
    ASSERT_TRUE(host.open());
    host.field->setFocus();
    // The text is typed before the spy is attached, so only the Enter key is counted. The text
    // check then shows that the key was consumed and not inserted.
    QTest::keyClicks(host.field, "10.0.0.5");
    QSignalSpy connect(host.field, &SearchLineEdit::signConnnect);
    QTest::keyClick(host.field, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(connect.count(), 1);
    EXPECT_EQ(host.field->text(), "10.0.0.5");
}

// Return and keypad Enter, which arrives with KeypadModifier, must both be handled.
INSTANTIATE_TEST_SUITE_P(SearchField, SearchEnter,
    ::testing::Values(EnterCase { "Return", Qt::Key_Return, Qt::NoModifier },
        EnterCase { "KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier }),
    [](const auto& info) { return std::string(info.param.label); });

// One focus round: text typed while focused, and the placeholder and background expected once the
// focus has left.
struct FocusCase
{
    const char* label;
    QString typed;
    QString placeholderAfter;
    QColor backgroundAfter;
};

void PrintTo(const FocusCase& c, std::ostream* out)
{
    *out << c.label;
}

class SearchFocus : public WidgetTest, public ::testing::WithParamInterface<FocusCase>
{
};

TEST_P(SearchFocus, LeavingKeepsTheFocusLookOnlyWithText)
{
    const FocusCase c = GetParam();
    SearchHost host;
    ASSERT_TRUE(host.open());
    // Starting with the focus on the neighbour makes the later click a real focus-in, which the
    // spy counts.
    host.neighbour->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.neighbour->hasFocus(); }));
    EXPECT_EQ(host.field->placeholderText(), "Session ID or IP");
    EXPECT_EQ(host.background(), kIdleGrey);

    QSignalSpy focused(host.field, &SearchLineEdit::signOnFocus);
    QTest::mouseClick(host.field, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.field->hasFocus(); }));
    EXPECT_EQ(focused.count(), 1);
    EXPECT_EQ(host.field->placeholderText(), QString());
    EXPECT_EQ(host.background(), kWhite);

    // An empty string types nothing, so the Empty case leaves an empty field.
    QTest::keyClicks(host.field, c.typed);
    host.neighbour->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.neighbour->hasFocus(); }));
    EXPECT_EQ(host.field->placeholderText(), c.placeholderAfter);
    EXPECT_EQ(host.background(), c.backgroundAfter);
}

// Empty returns to the idle grey with its placeholder restored; WithText stays white with no
// placeholder.
INSTANTIATE_TEST_SUITE_P(SearchField, SearchFocus,
    ::testing::Values(
        FocusCase { "Empty", "", "Session ID or IP", kIdleGrey }, FocusCase { "WithText", "ABC123", "", kWhite }),
    [](const auto& info) { return std::string(info.param.label); });

class Switch : public WidgetTest
{
protected:
    bool open(SwitchButton& button)
    {
        button.show();
        return QTest::qWaitForWindowExposed(&button);
    }
    // Returns the first Slider child, or null if there is none.
    static Slider* knob(SwitchButton& button) { return button.findChild<Slider*>(); }
    // The knob has come to rest once the switch takes changes again.
    static bool settled(SwitchButton& button) { return button.findChildren<QPropertyAnimation*>().isEmpty(); }
};

TEST_F(Switch, SecondClickWhileTheKnobMovesIsIgnored)
{
    SwitchButton button(nullptr);
    ASSERT_TRUE(open(button));
    QSignalSpy clicked(&button, &SwitchButton::Clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click comes straight after the first, while the knob is still sliding; only the
    // first counts, and the switch is on.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(button.GetStatus());

    ASSERT_TRUE(waitUntil([&] { return settled(button); }));
    // Once settled, the next click is accepted and reports false, the new status.
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toBool(), false);
    EXPECT_FALSE(button.GetStatus());
}

// Statuses requested in order, and the arguments Clicked is expected to carry, in order.
struct StatusCase
{
    const char* label;
    std::vector<bool> requested;
    std::vector<bool> emitted;
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.label;
}

class SwitchStatus : public Switch, public ::testing::WithParamInterface<StatusCase>
{
};

// Each request waits for the knob to settle; only a change is reported, once, with the new status.
TEST_P(SwitchStatus, EachAcceptedChangeEmitsOnce)
{
    SwitchButton button(nullptr);
    ASSERT_TRUE(open(button));
    QSignalSpy clicked(&button, &SwitchButton::Clicked);
    // Waiting after each request keeps the next one from landing mid-slide, where it would be
    // dropped as in the click test.
    for (bool status : GetParam().requested) {
        button.SetStatus(status);
        ASSERT_TRUE(waitUntil([&] { return settled(button); }));
    }
    std::vector<bool> emitted;
    for (const auto& args : clicked) {
        emitted.push_back(args.at(0).toBool());
    }
    EXPECT_EQ(emitted, GetParam().emitted);
}

// A fresh switch is off, so requesting off emits nothing; in OnTwice the second true is no change
// and emits nothing.
INSTANTIATE_TEST_SUITE_P(Switch, SwitchStatus,
    ::testing::Values(StatusCase { "OffStaysOff", { false }, {} }, StatusCase { "On", { true }, { true } },
        StatusCase { "OnTwice", { true, true }, { true } },
        StatusCase { "OnOffOn", { true, false, true }, { true, false, true } }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Switch, VirtualDeviceSizeMovesTheKnobAcross)
{
    SwitchButton button(nullptr);
    button.SetSize(48, 24);
    button.SetActiveColor(QColor("#096DD9"));
    button.SetInactiveColor(QColor("#c0c0c0"));
    ASSERT_TRUE(open(button));
    // At 48 x 24 the knob is 20 x 20 with a 2-pixel margin: at x 2 when off, and at 48 - 2 - 20 =
    // 26 when on.
    EXPECT_EQ(knob(button)->geometry(), QRect(2, 2, 20, 20));
    // x 36 is track not covered by the knob while off, so it shows the inactive colour. After the
    // click, x 12 is uncovered track in the active colour and x 36 lies inside the knob.
    EXPECT_EQ(pixelAt(&button, QPoint(36, 12)), QColor("#c0c0c0"));

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return settled(button); }));
    EXPECT_EQ(knob(button)->geometry(), QRect(26, 2, 20, 20));
    EXPECT_EQ(pixelAt(&button, QPoint(12, 12)), QColor("#096DD9"));
    // The knob itself is white by default.
    EXPECT_EQ(pixelAt(&button, QPoint(36, 12)), kWhite);
}

// The slide belongs to the switch: nothing of it outlives the switch to write into it later.
TEST_F(Switch, DestroyedWhileTheKnobMoves)
{
    // Heap-allocated so it can be deleted in the middle of its slide.
    auto* button = new SwitchButton(nullptr);
    ASSERT_TRUE(open(*button));
    QTest::mouseClick(button, Qt::LeftButton);
    delete button;
    // Past the slide's end: a stray animation would have moved on and written into the freed switch.
    ASSERT_TRUE(letTimersRun(3 * 100));
}

class MenuRow : public WidgetTest, public ::testing::WithParamInterface<bool>
{
};

// The settings menu checks and unchecks the row's action; the row follows.
TEST_P(MenuRow, CheckedActionGreysTheRow)
{
    // The menu is never shown; the row is sampled through pixelAt.
    QMenu menu;
    auto* action = new QWidgetAction(&menu);
    auto* row = new CustomMenuItem("Accept invitations", QIcon(":/res/ic_Dialog_close.png"), &menu);
    row->resize(200, 32);
    action->setDefaultWidget(row);
    action->setCheckable(true);
    // Without this connection the row would never hear of the action's check state.
    QObject::connect(action, &QAction::toggled, row, &CustomMenuItem::updateSelection);
    menu.addAction(action);

    const bool checked = GetParam();
    // Checking first makes the unchecked case a real toggle: going from false to false emits no
    // toggled and would test nothing.
    action->setChecked(true);
    action->setChecked(checked);
    // Samples 3 pixels below the top edge, half way across the row: #E5E5E5 when checked, white
    // otherwise.
    EXPECT_EQ(pixelAt(row, QPoint(row->width() / 2, 3)), QColor(checked ? "#E5E5E5" : "#FFFFFF"));
}

INSTANTIATE_TEST_SUITE_P(MenuRow, MenuRow, ::testing::Values(true, false),
    [](const auto& info) { return std::string(info.param ? "Checked" : "Unchecked"); });

} // namespace
