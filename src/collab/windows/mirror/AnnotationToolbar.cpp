/*
 * Builds the bar of buttons at the bottom of the mirror view, with its pen colour popup, and turns
 * clicks into signals while tracking the mode in m_mode. Control and pen clicks set touch or
 * annotation mode, Undo and Screenshot clear it, and Home leaves it unchanged. A filter on the
 * whole application watches presses so that a press outside the open popup hides it shortly
 * afterwards. Collapsing hides everything except one arrow; expanding restores the buttons and
 * refocuses the current mode's button.
 */
#include "collab/windows/mirror/AnnotationToolbar.h"

#include "collab/windows/mirror/BubbleWidget.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <initializer_list>

namespace {

constexpr const char* kPlainStyle = "background-color:#434343;border:none;";
constexpr const char* kHomeStyle = "background-color:#434343;border:2px solid red;";
constexpr const char* kBarColor = "#434343";
constexpr int kButtonSide = 44;
constexpr int kCornerRadius = 8;
constexpr int kPopupGap = 10;

QPushButton* makeButton(QWidget* parent, const char* name, const QIcon& icon, QSize size, const char* style)
{
    auto* button = new QPushButton(icon, QString(), parent);
    button->setObjectName(name);
    button->setIconSize(size);
    button->setFixedSize(size);
    button->setStyleSheet(style);
    return button;
}

// Normal look, and the Active look a focused button shows.
QIcon modeIcon(const char* normal, const char* active)
{
    QIcon icon;
    icon.addFile(normal, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(active, QSize(), QIcon::Active, QIcon::Off);
    return icon;
}

} // namespace

AnnotationToolbar::AnnotationToolbar(QWidget* parent)
    : QWidget(parent)
{
    // The filter is installed on qApp rather than on the popup, so it sees presses in any window,
    // including ones outside this bar.
    qApp->installEventFilter(this);

    const QSize side(kButtonSide, kButtonSide);
    m_collapseBtn = makeButton(this, "collapseButton", QIcon(":/res/ic_arrow_down.png"), QSize(24, 24), kPlainStyle);
    // Its 48 by 24 size matches the collapsed bar, which then shows nothing else.
    m_expandBtn = makeButton(this, "expandButton", QIcon(":/res/ic_arrow_up.png"), QSize(48, 24), kPlainStyle);
    m_expandBtn->hide();
    m_homeBtn = makeButton(this, "homeButton", QIcon(":/res/ic_button_home.png"), side, kHomeStyle);
    m_undoBtn = makeButton(this, "undoButton", QIcon(":/res/ic_button_reback.png"), side, kPlainStyle);
    m_controlBtn = makeButton(this, "controlButton",
        modeIcon(":/res/ic_button_control.png", ":/res/ic_button_control_select.png"), side, kPlainStyle);
    m_controlBtn->setFocusPolicy(Qt::StrongFocus);
    m_screenshotBtn = makeButton(this, "screenshotButton", QIcon(":/res/ic_button_Screenshot.png"), side, kPlainStyle);
    colorBtn = makeButton(
        this, "penButton", modeIcon(":/res/ic_button_pen.png", ":/res/ic_button_pen_select.png"), side, kPlainStyle);
    colorBtn->setFocusPolicy(Qt::StrongFocus);
    // Only the two mode buttons may take the focus by a click, or Home and the rest would wipe the mode's look.
    for (QPushButton* button : { m_collapseBtn, m_expandBtn, m_homeBtn, m_undoBtn, m_screenshotBtn }) {
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Expand sits in the row but stays hidden until slotArrowDown, so the expanded bar shows six
    // buttons.
    for (QPushButton* button :
        { m_collapseBtn, m_homeBtn, m_expandBtn, m_undoBtn, m_controlBtn, colorBtn, m_screenshotBtn }) {
        layout->addWidget(button);
    }

    // The popup is a child of the bar, but the Qt::Tool flag set in its constructor makes it a
    // window of its own, which is why it is positioned in global coordinates.
    m_popup = new BubbleWidget(this);
    setFixedSize(kWidth, kHeight);
    hide();

    connect(colorBtn, &QPushButton::clicked, this, &AnnotationToolbar::slotShowColorMenu);
    connect(m_collapseBtn, &QPushButton::clicked, this, &AnnotationToolbar::slotArrowDown);
    connect(m_expandBtn, &QPushButton::clicked, this, &AnnotationToolbar::slotArrowUp);
    connect(m_screenshotBtn, &QPushButton::clicked, this, &AnnotationToolbar::onScreenshotBtnClicked);
    connect(m_homeBtn, &QPushButton::clicked, this, &AnnotationToolbar::signHome);
    connect(m_undoBtn, &QPushButton::clicked, this, [this] {
        emit signUndo();
        m_mode = NoMode;
    });
    connect(m_controlBtn, &QPushButton::clicked, this, [this] {
        emit signControl();
        m_mode = TouchMode;
    });
    connect(m_popup, &BubbleWidget::emitClear, this, &AnnotationToolbar::emitClear);
    connect(m_popup, &BubbleWidget::emitChangeColor, this, &AnnotationToolbar::emitChangeColor);
}

AnnotationToolbar::~AnnotationToolbar()
{
    // The filter on the application outlives this body by a little: it must not see a deleted popup.
    delete m_popup;
    m_popup = nullptr;
}

void AnnotationToolbar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBarColor));
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
    QWidget::paintEvent(event);
}

void AnnotationToolbar::slotShowColorMenu()
{
    if (!colorBtn) {
        qWarning() << "colorBtn is null!";
        return;
    }
    // A press on the pen while the popup is open has already scheduled a hide. The click then
    // hides the popup at once, and annotation mode is still signalled.
    if (m_popup->isVisible()) {
        m_popup->hide();
    } else if (m_pressedInsidePopup) {
        // The press that began this click landed on the popup, which has gone since.
        m_pressedInsidePopup = false;
        return;
    } else {
        const QPoint pen = colorBtn->mapToGlobal(QPoint(0, 0));
        // Centres the bubble on the pen's left edge and lifts it clear. With the 252 by 64 bubble
        // and the pen at (500, 900), the bubble lands at (374, 826), with its tip at x 500.
        m_popup->move(pen.x() - m_popup->width() / 2, pen.y() - m_popup->height() - kPopupGap);
        m_popup->show();
    }
    emit signAnnotation();
    m_mode = AnnotationMode;
}

bool AnnotationToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses count, and only while the popup shows. The event is never consumed, so every
    // press still reaches its target.
    if (event->type() == QEvent::MouseButtonPress && m_popup && m_popup->isVisible()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        if (m_popup->geometry().contains(global)) {
            m_pressedInsidePopup = true;
        } else {
            // The delay lets a click that is under way finish first. The hide is bound to this
            // bar, so it is dropped if the bar is deleted before it fires.
            QTimer::singleShot(kPopupHideMs, this, [this] { m_popup->hide(); });
            m_pressedInsidePopup = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnnotationToolbar::slotArrowDown()
{
    // The popup is hidden along with the buttons, so it is not left floating over a collapsed bar.
    setFixedSize(kCollapsedWidth, kCollapsedHeight);
    for (QWidget* widget : std::initializer_list<QWidget*> {
             m_collapseBtn, m_homeBtn, m_undoBtn, m_controlBtn, m_screenshotBtn, colorBtn, m_popup }) {
        widget->hide();
    }
    m_expandBtn->show();
    emit signArrowDown();
}

void AnnotationToolbar::slotArrowUp()
{
    setFixedSize(kWidth, kHeight);
    m_expandBtn->hide();
    m_collapseBtn->show();
    m_homeBtn->show();
    m_undoBtn->show();
    // In compare mode the control button stays hidden, leaving annotation as the only mode to
    // choose.
    if (!m_isCompareImage) {
        m_controlBtn->show();
    }
    m_screenshotBtn->show();
    colorBtn->show();
    // Focus is what gives a mode button its Active icon, so it is handed back here after the
    // buttons were hidden; NoMode focuses nothing.
    if (m_mode == TouchMode) {
        m_controlBtn->setFocus();
    } else if (m_mode == AnnotationMode) {
        colorBtn->setFocus();
    }
    emit signArrowUp();
}

void AnnotationToolbar::onScreenshotBtnClicked()
{
    emit signScreenShot();
    m_mode = NoMode;
}

void AnnotationToolbar::closeColorPop()
{
    m_popup->close();
}

void AnnotationToolbar::setIsCompareImage(bool on)
{
    m_isCompareImage = on;
    if (on) {
        m_controlBtn->hide();
        // Annotation mode and the popup follow from the event loop, as a click would bring them.
        QMetaObject::invokeMethod(colorBtn, "clicked", Qt::QueuedConnection);
        colorBtn->setFocus();
    } else {
        m_controlBtn->show();
    }
}

void AnnotationToolbar::setControl()
{
    // The click is queued, so signControl and TouchMode follow on a later turn of the event loop.
    // The window is activated first so that the focus below takes hold.
    QMetaObject::invokeMethod(m_controlBtn, "clicked", Qt::QueuedConnection);
    m_controlBtn->window()->activateWindow();
    m_controlBtn->setFocus();
    // While the bar is collapsed, the control button is kept hidden.
    if (!m_expandBtn->isHidden()) {
        m_controlBtn->hide();
    }
}
