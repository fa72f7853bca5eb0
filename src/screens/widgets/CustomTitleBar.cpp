/*
 * Builds a fixed-height bar holding a logo, a title and four window buttons, and lets the user
 * drag the top-level window by it. The buttons only emit signals: the host window does the
 * minimising, closing and restoring, and calls showMaximizeBtn to swap the maximise and restore
 * buttons. A left press records where the window was grabbed, and later moves with the left button
 * held move the window. A press while maximised instead stores the grab point as fractions of the
 * frame, so the first move can restore the window and keep it under the cursor.
 */
#include "screens/widgets/CustomTitleBar.h"

#include "services/FontManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
// The bar's sheet also styles its child buttons; the close button gets no sheet of its own and
// relies on this one.
constexpr const char* kBarStyle
    = "QWidget{ background-color:#096DD9;}QPushButton{ background-color:#096DD9; color:#FFFFFF; border:none;}";
constexpr const char* kButtonStyle = "background-color:#096DD9;color:#FFFFFF;border:none;";
constexpr const char* kBarColor = "#096DD9";
constexpr int kBarHeight = 40;
constexpr int kLogoSide = 24;
constexpr int kButtonSide = 32;
constexpr int kCornerRadius = 10;

// A square button whose icon fills it, parented to the bar so the bar owns it; the object name
// lets style sheets and lookups find it.
QPushButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QPushButton(QIcon(icon), QString(), parent);
    button->setObjectName(name);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setIconSize(QSize(kButtonSide, kButtonSide));
    return button;
}
} // namespace

CustomTitleBar::CustomTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(kBarStyle);
    setFixedHeight(kBarHeight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    auto* logo = new QLabel(this);
    logo->setObjectName("logoLabel");
    logo->setPixmap(QIcon(":/res/ic_About_LOGO.png").pixmap(kLogoSide, kLogoSide));
    layout->addWidget(logo);
    layout->addSpacing(10);

    auto* title = new QLabel(tr("<span style='color:#FFFFFF;'>Ostreva</span>"), this);
    title->setObjectName("titleLabel");
    title->setFont(FontManager::getFont("Roboto", 16, 57));
    layout->addWidget(title);
    layout->addStretch();

    auto* minimizeBtn = makeButton(this, "minimizeButton", ":/res/ic_titlebar_minimize.png");
    minimizeBtn->setStyleSheet(kButtonStyle);
    // Maximise and restore both start hidden, so neither shows until the host calls
    // showMaximizeBtn.
    m_maximizeBtn = makeButton(this, "maximizeButton", ":/res/ic_titlebar_Maximize.png");
    m_maximizeBtn->setStyleSheet(kButtonStyle);
    m_maximizeBtn->hide();
    m_restoreBtn = makeButton(this, "restoreButton", ":/res/ic_titlebar_recovery.png");
    m_restoreBtn->setStyleSheet(kButtonStyle);
    m_restoreBtn->hide();
    auto* closeBtn = makeButton(this, "closeButton", ":/res/ic_titlebar_close.png");
    // Layout order is minimise, maximise, restore, close; with only one of the middle two visible,
    // three buttons show.
    for (auto* button : { minimizeBtn, m_maximizeBtn, m_restoreBtn, closeBtn }) {
        layout->addWidget(button);
    }

    connect(minimizeBtn, &QPushButton::clicked, this, &CustomTitleBar::minimizeClicked);
    connect(m_maximizeBtn, &QPushButton::clicked, this, &CustomTitleBar::maximizeClicked);
    connect(closeBtn, &QPushButton::clicked, this, &CustomTitleBar::closeClicked);
    // The restore button emits recoveryClicked, the same signal a drag that starts from a
    // maximised window emits.
    connect(m_restoreBtn, &QPushButton::clicked, this, &CustomTitleBar::recoveryClicked);
}

// Exactly one of the two buttons is visible after each call.
void CustomTitleBar::showMaximizeBtn(bool show)
{
    m_maximizeBtn->setVisible(show);
    m_restoreBtn->setVisible(!show);
}

void CustomTitleBar::mousePressEvent(QMouseEvent* event)
{
    // Only a left press starts a drag; other buttons go to the base class.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* host = window();
    m_pressPos = event->globalPos();
    m_pressedWhileMaximized = host->isMaximized();
    const QRect frame = host->frameGeometry();
    if (m_pressedWhileMaximized) {
        // Example: frame at left 0 and 1920 wide, press at x 960 gives 0.5; after the window
        // restores to 1000 wide, the move below puts its left edge at 960 - 500 = 460.
        m_grabRatioX = double(m_pressPos.x() - frame.left()) / frame.width();
        m_grabRatioY = double(m_pressPos.y() - frame.top()) / frame.height();
    } else {
        // Offset from the frame's top-left corner to the cursor, held constant for the rest of the
        // drag.
        m_dragOffset = m_pressPos - frame.topLeft();
    }
    event->accept();
}

void CustomTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button held, such as under mouse tracking, are not drags.
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    QWidget* host = window();
    const QPoint cursor = event->globalPos();
    // The flag stays set for the whole drag, so each move is placed by the ratios and refreshes
    // m_dragOffset; the general move below then lands on the same spot.
    if (m_pressedWhileMaximized) {
        if (!m_restoreBtn->isHidden()) {
            // The host restores the window and swaps the buttons, so this happens once per drag.
            emit recoveryClicked();
        }
        // Keep the cursor at the same relative place in the window at its restored size.
        host->move(cursor.x() - int(m_grabRatioX * host->width()), cursor.y() - int(m_grabRatioY * host->height()));
        // Taken from the frame after the move, so the move below repeats that position instead of
        // jumping back to the maximised offset.
        m_dragOffset = cursor - host->frameGeometry().topLeft();
    }
    host->move(cursor - m_dragOffset);
    event->accept();
}

void CustomTitleBar::paintEvent(QPaintEvent*)
{
    const int r = kCornerRadius;
    const int w = width();
    const int h = height();
    // Rounded top corners, square bottom ones: the bar sits on top of the window's panel.
    QPainterPath path;
    path.moveTo(0, r);
    // Top-left quarter circle, from 180 degrees sweeping 90 clockwise to the top edge.
    path.arcTo(0, 0, 2 * r, 2 * r, 180, -90);
    path.lineTo(w - r, 0);
    // Top-right quarter circle, from 90 down to 0 degrees, ending on the right edge at height r.
    path.arcTo(w - 2 * r, 0, 2 * r, 2 * r, 90, -90);
    // Straight down both sides and along the bottom, leaving the lower corners square.
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.closeSubpath();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No pen, so the antialiased edge is drawn by the fill alone, in the bar colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBarColor));
    painter.drawPath(path);
}
