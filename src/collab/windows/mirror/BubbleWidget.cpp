/*
 * Builds the pen's colour popup as a frameless, translucent tool window that paints its own
 * bubble. When clicked, each colour button highlights itself through lightButtonBackground and
 * emits its hex colour; the clear button passes its click straight on as emitClear.
 */
#include "collab/windows/mirror/BubbleWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr const char* kColorButtonStyle = "    border-radius: 16px;    border: none;";
// Until a colour is first chosen, every colour button keeps kColorButtonStyle; after that, each
// button holds either the plain look or the chosen look.
constexpr const char* kPlainColorStyle
    = "QPushButton {    background-color: transparent;}QPushButton:hover {    background-color: #555555;}"
      "QPushButton:pressed {    background-color: #F5F5F5;}QPushButton {    border: none;    border-radius: 16px;}";
constexpr const char* kChosenColorStyle
    = "QPushButton {    background-color: #F5F5F5;}QPushButton {    border: none;    border-radius: 16px;}";
constexpr const char* kBubbleColor = "#434343";
constexpr int kColorSide = 32;
constexpr int kClearSide = 44;
constexpr int kTipWidth = 24;
constexpr int kTipHeight = 12;
constexpr int kSideInset = 10;
constexpr int kCornerRadius = 8;

struct PenColor
{
    const char* name;
    const char* icon;
    const char* color;
};

constexpr PenColor kPenColors[] = {
    { "blackButton", ":/res/ic_black.png", "#000000" },
    { "redButton", ":/res/ic_red.png", "#EA6666" },
    { "yellowButton", ":/res/ic_yellow.png", "#F3B919" },
    { "blueButton", ":/res/ic_blue.png", "#3C98F8" },
};

} // namespace

BubbleWidget::BubbleWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* layout = new QHBoxLayout(this);
    // The 12 pixel bottom margin matches the tip's height, so the buttons centre in the bubble's
    // body rather than over the tip.
    layout->setContentsMargins(12, 0, 16, 12);
    layout->setSpacing(8);

    for (const PenColor& pen : kPenColors) {
        auto* button = new QPushButton(QIcon(pen.icon), QString(), this);
        button->setObjectName(pen.name);
        button->setFixedSize(kColorSide, kColorSide);
        button->setIconSize(QSize(kColorSide, kColorSide));
        button->setStyleSheet(kColorButtonStyle);
        layout->addWidget(button, 0, Qt::AlignVCenter);
        m_colorButtons.append(button);
        // The colour is copied into a std::string so the lambda owns its own copy.
        const std::string color = pen.color;
        connect(button, &QPushButton::clicked, this, [this, button, color] {
            lightButtonBackground(button);
            emit emitChangeColor(color);
        });
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, kColorSide);
    line->setStyleSheet("background-color:#D9D9D9;");
    layout->addWidget(line, 0, Qt::AlignVCenter);

    auto* clear = new QPushButton(QIcon(":/res/ic_button_clear.png"), QString(), this);
    clear->setObjectName("clearButton");
    clear->setFixedSize(kClearSide, kClearSide);
    clear->setIconSize(QSize(kClearSide, kClearSide));
    clear->setStyleSheet("QPushButton {    background-color: transparent;}");
    layout->addWidget(clear, 0, Qt::AlignVCenter);

    setFixedSize(kWidth, kHeight);
    connect(clear, &QPushButton::clicked, this, &BubbleWidget::emitClear);
}

void BubbleWidget::lightButtonBackground(QPushButton* button)
{
    for (QPushButton* each : m_colorButtons) {
        each->setStyleSheet(kPlainColorStyle);
    }
    button->setStyleSheet(kChosenColorStyle);
}

void BubbleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBubbleColor));
    const int w = width();
    const int h = height();
    QPainterPath path;
    // The body leaves kSideInset free on each side and the tip's height free at the bottom, so at
    // the fixed 252 by 64 size it is 232 by 52, starting at x 10.
    path.addRoundedRect(QRectF(kSideInset, 0, w - 2 * kSideInset, h - kTipHeight), kCornerRadius, kCornerRadius);
    // Centres the tip: (252 - 24) / 2 = 114, which puts its corners at (114, 52), (138, 52) and
    // (126, 64).
    const int tipLeft = (w - kTipWidth) / 2;
    QPolygonF tip;
    tip << QPointF(tipLeft, h - kTipHeight) << QPointF(tipLeft + kTipWidth, h - kTipHeight)
        << QPointF(tipLeft + kTipWidth / 2, h);
    path.addPolygon(tip);
    path.closeSubpath();
    // The path is filled with no outline, so the body and tip join as one shape; the translucent
    // background leaves everything outside the path clear.
    painter.fillPath(path, painter.brush());
}
