// The input dialog in both forms: what the field accepts, how each button ends it, and the cancel after a
// press elsewhere.
#include "WidgetTesting.h"
#include "screens/widgets/inputDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>

using namespace widgettesting;

namespace {

enum class Form { Rename, SessionId };

class Dialog
{
public:
    explicit Dialog(Form form)
    {
        if (form == Form::Rename) {
            dialog.initRenameDiaolog();
            dialog.setDevicename("Desk");
        } else {
            dialog.initCheckSSIDialog("Room 1");
        }
    }

    bool open()
    {
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }
    QLineEdit* field() { return dialog.findChild<QLineEdit*>("lineEdit"); }
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    QLabel* title() { return dialog.findChild<QLabel*>("titleLabel"); }

    inputDialog dialog { nullptr };
    QSignalSpy saved { &dialog, &inputDialog::signSaveDeviceName };
    QSignalSpy sent { &dialog, &inputDialog::signSendSSID };
    QSignalSpy cancelled { &dialog, &inputDialog::signOnCancelInput };
};

// Another window beside the dialog, for presses outside it.
class Elsewhere : public QWidget
{
public:
    Elsewhere()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(1300, 700, 200, 100);
    }
    bool open()
    {
        show();
        return QTest::qWaitForWindowExposed(this);
    }
    void press() { QTest::mouseClick(windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); }
};

// Answers the next message box once it is up: the box runs its own event loop inside the call that opens it.
void answerModal(std::function<void(QMessageBox*)> answer, int triesLeft = kWaitMs / 10)
{
    QTimer::singleShot(10, [answer = std::move(answer), triesLeft] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer(box);
        } else if (triesLeft > 0) {
            answerModal(answer, triesLeft - 1);
        }
    });
}

struct TypingCase
{
    const char* label;
    QString typed;
    QString shown;
};

void PrintTo(const TypingCase& c, std::ostream* out)
{
    *out << c.label;
}

class RenameTyping : public WidgetTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(RenameTyping, OnlyShortLatinNamesGetIn)
{
    Dialog d(Form::Rename);
    ASSERT_TRUE(d.open());
    d.field()->clear();
    for (const QChar ch : GetParam().typed) {
        // QTest's own typing knows only ASCII; other letters come as a key with text, as an input method sends.
        QTest::sendKeyEvent(QTest::Click, d.field(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    EXPECT_EQ(d.field()->text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(InputDialog, RenameTyping,
    ::testing::Values(TypingCase { "LettersDigitsDashUnderscore", "Ab-9_z", "Ab-9_z" },
        TypingCase { "SpaceAndDotRefused", "a b.c", "abc" },
        TypingCase { "NonLatinRefused", QString::fromUtf8("名a字ßb"), "ab" },
        TypingCase { "SeventeenthRefused", "abcdefghijklmnopq", "abcdefghijklmnop" }),
    [](const auto& info) { return std::string(info.param.label); });

class InputDialog : public WidgetTest
{
};

TEST_F(InputDialog, LongStoredNameIsCutTo16InTheRenameField)
{
    Dialog d(Form::Rename);
    d.dialog.setDevicename("abcdefghijklmnopqrst");
    EXPECT_EQ(d.field()->text(), "abcdefghijklmnop");
}

struct SaveCase
{
    const char* label;
    std::function<void(inputDialog&)> setUp;
    QList<QVariant> signal;
};

void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.label;
}

class RenameSave : public WidgetTest, public ::testing::WithParamInterface<SaveCase>
{
};

// The device-name dialog has no serial number; a remark carries its receiver's.
TEST_P(RenameSave, SaveHandsBackTheTextWithTheSerialNumber)
{
    Dialog d(Form::Rename);
    GetParam().setUp(d.dialog);
    ASSERT_TRUE(d.open());
    d.field()->clear();
    QTest::keyClicks(d.field(), "Board2");
    QTest::mouseClick(d.button("SaveBtn"), Qt::LeftButton);
    ASSERT_EQ(d.saved.count(), 1);
    EXPECT_EQ(d.saved.at(0), GetParam().signal);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.cancelled.count(), 0);
    // The saved name is what a later cancel returns to.
    d.field()->setText("Other");
    QTest::mouseClick(d.button("CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(d.field()->text(), "Board2");
}

INSTANTIATE_TEST_SUITE_P(InputDialog, RenameSave,
    ::testing::Values(SaveCase { "DeviceName", [](inputDialog& dialog) { dialog.setDevicename("Desk"); },
                          { QString("Board2"), QString() } },
        SaveCase { "Remark", [](inputDialog& dialog) { dialog.setRemark("Lab", "SN-7"); },
            { QString("Board2"), QString("SN-7") } }),
    [](const auto& info) { return std::string(info.param.label); });

// The "Hint" box is answered by a click on its own OK; it lies away from the dialog, as a window manager may
// place it, and that press must not count as one outside the dialog.
TEST_F(InputDialog, SaveWithEmptyFieldShowsHintAndKeepsTheDialog)
{
    Dialog d(Form::Rename);
    ASSERT_TRUE(d.open());
    d.field()->clear();
    QString hintTitle;
    QString hintText;
    answerModal([&](QMessageBox* hint) {
        hintTitle = hint->windowTitle();
        hintText = hint->text();
        hint->move(d.dialog.geometry().bottomRight() + QPoint(50, 50));
        if (QTest::qWaitForWindowExposed(hint)) {
            QTest::mouseClick(hint->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    QTest::mouseClick(d.button("SaveBtn"), Qt::LeftButton);
    EXPECT_EQ(hintTitle, "Hint");
    EXPECT_EQ(hintText, "The device name cannot be empty");
    EXPECT_EQ(d.field()->text(), "Desk");
    ASSERT_TRUE(letTimersRun(2 * inputDialog::kOutsideCancelDelayMs));
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(d.saved.count(), 0);
    EXPECT_EQ(d.cancelled.count(), 0);
}

struct EndCase
{
    const char* label;
    Form form;
    const char* button;
    int cancelSignals;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.label;
}

class DialogEnding : public WidgetTest, public ::testing::WithParamInterface<EndCase>
{
};

// Every way out puts the stored name back; only the cancel buttons say so.
TEST_P(DialogEnding, RestoresTheFieldAndSignalsOnlyCancel)
{
    const EndCase c = GetParam();
    Dialog d(c.form);
    ASSERT_TRUE(d.open());
    const QString stored = d.field()->text();
    QTest::keyClicks(d.field(), "zz");
    QTest::mouseClick(d.button(c.button), Qt::LeftButton);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.cancelled.count(), c.cancelSignals);
    EXPECT_EQ(d.saved.count() + d.sent.count(), 0);
    if (c.form == Form::Rename) {
        EXPECT_EQ(d.field()->text(), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(InputDialog, DialogEnding,
    ::testing::Values(EndCase { "RenameCancel", Form::Rename, "CancelBtn", 1 },
        EndCase { "RenameClose", Form::Rename, "closeBtn", 0 },
        // In the session-ID form the button named Save is the one that says "Cancel".
        EndCase { "SessionCancel", Form::SessionId, "SaveBtn", 1 },
        EndCase { "SessionClose", Form::SessionId, "closeBtn", 0 }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(InputDialog, SessionFormHasCancelLeftAndOkRight)
{
    Dialog d(Form::SessionId);
    ASSERT_TRUE(d.open());
    QPushButton* left = d.button("SaveBtn");
    QPushButton* right = d.button("CancelBtn");
    EXPECT_EQ(left->text(), "Cancel");
    EXPECT_EQ(right->text(), "OK");
    EXPECT_LT(left->mapTo(&d.dialog, QPoint()).x(), right->mapTo(&d.dialog, QPoint()).x());
    EXPECT_EQ(d.title()->text(), "Session ID for Room 1");
    EXPECT_FALSE(d.button("clearBtn")->isVisible());
}

TEST_F(InputDialog, OkWithEmptyFieldStillSendsTheEmptyText)
{
    Dialog d(Form::SessionId);
    ASSERT_TRUE(d.open());
    QTest::mouseClick(d.button("CancelBtn"), Qt::LeftButton);
    ASSERT_EQ(d.sent.count(), 1);
    EXPECT_EQ(d.sent.at(0).at(0).toString(), QString());
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.cancelled.count(), 0);
}

struct MarkupCase
{
    const char* label;
    std::function<void(inputDialog&)> setUp;
    QString shown;
};

void PrintTo(const MarkupCase& c, std::ostream* out)
{
    *out << c.label;
}

class DialogTitle : public WidgetTest, public ::testing::WithParamInterface<MarkupCase>
{
};

// A receiver's name is shown as it is, markup and all: a rich label would draw a bold "x" far narrower.
TEST_P(DialogTitle, ShowsMarkupLiterally)
{
    inputDialog dialog(nullptr);
    GetParam().setUp(dialog);
    const auto* title = dialog.findChild<QLabel*>("titleLabel");
    EXPECT_EQ(title->text(), GetParam().shown);
    EXPECT_GE(title->sizeHint().width(), title->fontMetrics().horizontalAdvance(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(InputDialog, DialogTitle,
    ::testing::Values(
        MarkupCase { "SessionIdReceiverName", [](inputDialog& dialog) { dialog.initCheckSSIDialog("<b>x</b>"); },
            "Session ID for <b>x</b>" },
        MarkupCase { "SetTitle", [](inputDialog& dialog) { dialog.setTtile("<b>x</b>"); }, "<b>x</b>" }),
    [](const auto& info) { return std::string(info.param.label); });

class OutsidePress : public WidgetTest, public ::testing::WithParamInterface<Form>
{
};

// One press elsewhere: one cancel, 100 ms later, in either form.
TEST_P(OutsidePress, CancelsTheVisibleDialogOnce)
{
    Dialog d(GetParam());
    Elsewhere other;
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(d.open());
    const QString stored = d.field()->text();
    QTest::keyClicks(d.field(), "zz");
    other.press();
    EXPECT_TRUE(d.dialog.isVisible()) << "cancelled before the delay";
    ASSERT_TRUE(waitUntil([&] { return d.cancelled.count() > 0; }));
    ASSERT_TRUE(letTimersRun(2 * inputDialog::kOutsideCancelDelayMs));
    EXPECT_EQ(d.cancelled.count(), 1);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.field()->text(), stored);
}

TEST_P(OutsidePress, DoesNothingWhileHidden)
{
    Dialog d(GetParam());
    Elsewhere other;
    ASSERT_TRUE(other.open());
    other.press();
    ASSERT_TRUE(letTimersRun(2 * inputDialog::kOutsideCancelDelayMs));
    EXPECT_EQ(d.cancelled.count(), 0);
}

TEST_P(OutsidePress, InsideTheDialogIsNotOutside)
{
    Dialog d(GetParam());
    ASSERT_TRUE(d.open());
    QTest::mouseClick(d.dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 40));
    ASSERT_TRUE(letTimersRun(2 * inputDialog::kOutsideCancelDelayMs));
    EXPECT_EQ(d.cancelled.count(), 0);
    EXPECT_TRUE(d.dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(InputDialog, OutsidePress, ::testing::Values(Form::Rename, Form::SessionId),
    [](const auto& info) { return std::string(info.param == Form::Rename ? "Rename" : "SessionId"); });

// The connect page reuses one remark dialog: pressing another row's remark button reopens it for that row
// before the delayed cancel is due, and the reopened dialog must stay.
TEST_F(InputDialog, OutsidePressThenReopenedForAnotherRowKeepsTheDialog)
{
    Dialog d(Form::Rename);
    d.dialog.setRemark("Lab", "SN-1");
    Elsewhere otherRow;
    ASSERT_TRUE(otherRow.open());
    ASSERT_TRUE(d.open());
    otherRow.press();
    d.dialog.setRemark("Hall", "SN-2");
    d.dialog.show();
    ASSERT_TRUE(letTimersRun(2 * inputDialog::kOutsideCancelDelayMs));
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(d.field()->text(), "Hall");
    EXPECT_EQ(d.cancelled.count(), 0);
}

TEST_F(InputDialog, OutsidePressAfterTheDialogClosedSignalsNothing)
{
    Dialog d(Form::SessionId);
    Elsewhere other;
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(d.open());
    other.press();
    QTest::mouseClick(d.button("CancelBtn"), Qt::LeftButton);
    ASSERT_TRUE(letTimersRun(2 * inputDialog::kOutsideCancelDelayMs));
    EXPECT_EQ(d.sent.count(), 1);
    EXPECT_EQ(d.cancelled.count(), 0);
}

} // namespace
