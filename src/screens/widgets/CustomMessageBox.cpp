/*
 * Builds the notice window in two forms that share one layout. Both constructors end in buildBox,
 * which stacks a title row, the middle widget, the text, a separator and "Cancel" in that order.
 * The picture form puts a centred icon label in the middle. The wait form puts a progress
 * animation there. The Look table holds the only settings that differ between the forms: the title
 * indent, the title row height and the text padding. The picture form is fixed in both directions,
 * while the wait form fixes only its width.
 */
#include "screens/widgets/CustomMessageBox.h"

#include "screens/widgets/ProgressAnimation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What differs between the picture box and the wait box.
struct Look
{
    // Added after the row's 10 px left margin, so the title starts 120 px in for the picture box
    // and 55 px in for the wait box.
    int titleIndent;
    int titleRowHeight;
    const char* textStyle;
};
constexpr Look kPictureLook { 110, 20, "font-size: 12px;padding-left:10px;line-height:22px;" };
constexpr Look kAnimationLook { 45, 32, "font-size: 12px;padding-left:32px;line-height:22px;" };

constexpr const char* kCloseIcon = ":/res/ic_Dialog_close.png";
// Never part of the resources: the button shows its text alone.
constexpr const char* kCancelIcon = ":/images/cancel.png";
constexpr const char* kSeparatorStyle = "QFrame { background-color:  rgba(60,60,67,0.36); }";
constexpr const char* kCancelStyle = "background-color: #FFFFFF; color: #1890FF; border-radius: 4px;";
// QIcon::pixmap may hand back a smaller pixmap than asked for, never a larger one; the 345 x 100
// label centres whatever comes back.
constexpr QSize kPictureSize(121, 80);
constexpr QSize kPictureLabelSize(345, 100);
constexpr QSize kPictureBoxSize(360, 336);
constexpr int kPictureSeparatorWidth = 380;
constexpr int kAnimationBoxWidth = 200;
} // namespace

CustomMessageBox::CustomMessageBox(const QString& title, const QIcon& icon, const QString& text, QWidget*)
    : CustomWidget(nullptr)
    , m_text(text)
{
    setupUi(title, icon);
}

CustomMessageBox::CustomMessageBox(const QString& title, const QMovie&, const QString& text, QWidget*)
    : CustomWidget(nullptr)
    , m_text(text)
{
    // Plays only while the box is shown: closing only hides it.
    auto* animation = new ProgressAnimation(this);
    animation->setAlignment(Qt::AlignCenter);
    buildBox(title, false, animation);
}

void CustomMessageBox::setupUi(const QString& title, const QIcon& icon)
{
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(kPictureSize));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedSize(kPictureLabelSize);
    buildBox(title, true, picture);
}

void CustomMessageBox::buildBox(const QString& title, bool pictureForm, QWidget* middle)
{
    // Chosen once here, so every difference between the two forms comes from this one choice.
    const Look& look = pictureForm ? kPictureLook : kAnimationLook;
    setStyleSheet("background-color:#FFFFFF");
    // setWindowFlags hides a widget, which does no harm here because the box has not been shown
    // yet.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    auto* titleRow = new QWidget(this);
    titleRow->setFixedHeight(look.titleRowHeight);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(10, 0, 0, 0);
    titleLayout->addSpacing(look.titleIndent);
    auto* titleLabel = new QLabel(title, titleRow);
    titleLabel->setObjectName("titleLabel");
    // The title is shown literally, while the text label below keeps the automatic format so that
    // rich text is rendered.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLayout->addWidget(titleLabel);
    titleLayout->addStretch();
    auto* closeButton = new QPushButton(QIcon(kCloseIcon), QString(), titleRow);
    closeButton->setObjectName("closeButton");
    closeButton->setFixedSize(16, 16);
    closeButton->setIconSize(QSize(16, 16));
    closeButton->setStyleSheet("border:none;");
    titleLayout->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // The main window's notice passes spans and line breaks.
    auto* textLabel = new QLabel(m_text, this);
    textLabel->setObjectName("textLabel");
    textLabel->setStyleSheet(look.textStyle);

    auto* separator = new QFrame(this);
    separator->setFixedHeight(1);
    separator->setStyleSheet(kSeparatorStyle);
    if (pictureForm) {
        separator->setFixedWidth(kPictureSeparatorWidth);
    }

    auto* cancelButton = new QPushButton(QIcon(kCancelIcon), tr("Cancel"), this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setIconSize(QSize(24, 24));
    cancelButton->setStyleSheet(kCancelStyle);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        close();
        emit closed();
    });

    auto* layout = new QVBoxLayout(this);
    // The left margin is 2 px and the other three are 6 px.
    layout->setContentsMargins(2, 6, 6, 6);
    layout->addWidget(titleRow);
    layout->addWidget(middle);
    layout->addWidget(textLabel);
    layout->addWidget(separator);
    layout->addWidget(cancelButton);

    // The picture box is fixed at 360 x 336. The wait box fixes only its width of 200 and lets the
    // layout set its height, with every row centred.
    if (pictureForm) {
        setFixedSize(kPictureBoxSize);
    } else {
        setFixedWidth(kAnimationBoxWidth);
        layout->setAlignment(Qt::AlignCenter);
    }
}
