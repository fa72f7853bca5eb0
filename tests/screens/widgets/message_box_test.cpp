// The message box: its two forms, how it closes, and that it is always a window of its own.
#include "WidgetTesting.h"
#include "screens/widgets/CustomMessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

using namespace widgettesting;

namespace {

// Resource path of the icon given to every picture-form box built in these tests.
constexpr const char* kFailedIcon = ":/res/ic_Connect_failed.png";

// Builds the picture form: a title, the failure icon, and a text whose inline markup and line
// break make the box lay out two lines of rich text.
std::unique_ptr<CustomMessageBox> pictureBox(QWidget* parent = nullptr)
{
    return std::make_unique<CustomMessageBox>(
        "Connect failed", QIcon(kFailedIcon), "<span style='color:#333333;'>Check</span><br>the network", parent);
}

// Builds the wait form with a movie path that points nowhere, so a running animation can only be
// one the box supplies itself.
std::unique_ptr<CustomMessageBox> waitBox()
{
    return std::make_unique<CustomMessageBox>(
        "Connecting", QMovie("/nonexistent/other.gif"), "It may take few seconds.", nullptr);
}

// One closing scenario: which form to build, which button to click by object name, and how many
// closed signals that click must bring (0 or 1).
struct CloseCase
{
    const char* label;
    bool animated;
    const char* button;
    int closedSignals;
};

// Lets gtest print a case by its label rather than as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.label;
}

class MessageBoxClosing : public WidgetTest, public ::testing::WithParamInterface<CloseCase>
{
};

// "Cancel" reports itself once, after hiding; the close button only hides.
TEST_P(MessageBoxClosing, HidesAndSignalsOnlyForCancel)
{
    const CloseCase c = GetParam();
    auto box = c.animated ? waitBox() : pictureBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    // The spy is attached only after the box is exposed, so it counts nothing but signals caused
    // by the click.
    QSignalSpy closed(box.get(), &CustomMessageBox::closed);
    bool hiddenWhenSignalled = false;
    // Records visibility at the moment of emission: had the box emitted before hiding, the flag
    // would be false. In the close-button cases the lambda never runs and the flag stays false,
    // which matches closedSignals > 0 being false.
    QObject::connect(box.get(), &CustomMessageBox::closed, [&] { hiddenWhenSignalled = !box->isVisible(); });

    QTest::mouseClick(box->findChild<QPushButton*>(c.button), Qt::LeftButton);

    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(closed.count(), c.closedSignals);
    EXPECT_EQ(hiddenWhenSignalled, c.closedSignals > 0);
}

// Each form is paired with each button; the name generator turns the label into the test name,
// e.g. WaitCancel.
INSTANTIATE_TEST_SUITE_P(MessageBox, MessageBoxClosing,
    ::testing::Values(CloseCase { "PictureCancel", false, "cancelButton", 1 },
        CloseCase { "PictureClose", false, "closeButton", 0 }, CloseCase { "WaitCancel", true, "cancelButton", 1 },
        CloseCase { "WaitClose", true, "closeButton", 0 }),
    [](const auto& info) { return std::string(info.param.label); });

class MessageBox : public WidgetTest
{
};

TEST_F(MessageBox, ParentGivenStillOpensAsItsOwnWindowOnTop)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    // The QPointer lets the final check tell whether deleting the owner destroyed the box. keeper
    // frees the box at the end, since the box reports no parent widget that would.
    QPointer<CustomMessageBox> box = new CustomMessageBox("Connect failed", QIcon(kFailedIcon), "text", owner.get());
    std::unique_ptr<CustomMessageBox> keeper(box.data());
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_TRUE(box->isWindow());
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.data()));
    // Destroying a widget destroys its Qt children, so the box surviving shows the constructor did
    // not keep owner as its parent.
    owner.reset();
    EXPECT_FALSE(box.isNull()) << "the box went with the widget passed as parent";
}

TEST_F(MessageBox, WaitBoxPlaysTheProgressAnimationWhateverMovieIsPassed)
{
    auto box = waitBox();
    const auto labels = box->findChildren<QLabel*>();
    // The box is never shown here, so this inspects the state the constructor leaves: the one
    // label that holds a movie.
    const auto animated = std::find_if(labels.begin(), labels.end(), [](QLabel* label) { return label->movie(); });
    ASSERT_NE(animated, labels.end());
    EXPECT_EQ((*animated)->movie()->fileName(), CustomMessageBox::kProgressAnimation);
    EXPECT_EQ(box->width(), 200);
}

// The box is kept and only hidden between attempts: its animation must not run on unseen.
TEST_F(MessageBox, WaitBoxAnimatesOnlyWhileShown)
{
    auto box = waitBox();
    const auto labels = box->findChildren<QLabel*>();
    const auto animated = std::find_if(labels.begin(), labels.end(), [](QLabel* label) { return label->movie(); });
    ASSERT_NE(animated, labels.end());
    QMovie* movie = (*animated)->movie();
    EXPECT_NE(movie->state(), QMovie::Running);
    // The second round checks that a box hidden once starts its animation again when shown again.
    for (int shown = 0; shown < 2; ++shown) {
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        EXPECT_EQ(movie->state(), QMovie::Running);
        QTest::mouseClick(box->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        ASSERT_FALSE(box->isVisible());
        EXPECT_EQ(movie->state(), QMovie::NotRunning);
    }
}

// The main window keeps one box and shows it again at the next failure.
TEST_F(MessageBox, ShownAgainLooksTheSame)
{
    auto box = pictureBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    // The first look is captured so it can be compared pixel for pixel after a hide and show; any
    // state left behind by the cancel click would show as a difference.
    const QImage first = box->grab().toImage();
    QTest::mouseClick(box->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    ASSERT_FALSE(box->isVisible());
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(box->grab().toImage(), first);
    EXPECT_EQ(box->size(), QSize(360, 336));
}

// The title is shown as given; the text below may carry markup.
TEST_F(MessageBox, TitleIsPlainTextAndTextMayBeRich)
{
    CustomMessageBox box("<b>x</b>", QIcon(kFailedIcon), "<b>y</b>", nullptr);
    const auto* title = box.findChild<QLabel*>("titleLabel");
    ASSERT_NE(title, nullptr);
    // A plain-text title is at least as wide as the raw tag text in its font. The text label
    // renders only "y", so it must come out narrower than its markup source.
    EXPECT_GE(title->sizeHint().width(), title->fontMetrics().horizontalAdvance("<b>x</b>"));
    const auto* text = box.findChild<QLabel*>("textLabel");
    ASSERT_NE(text, nullptr);
    EXPECT_LT(text->sizeHint().width(), text->fontMetrics().horizontalAdvance("<b>y</b>"));
}

} // namespace
