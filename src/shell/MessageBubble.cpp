/*
 * Shows a short-lived translucent text bubble over its parent widget. The constructor builds it
 * hidden and sized to its text. showMessageAtCenter centres, shows and raises it, and hides it
 * again after kShowMs, so one bubble can be reused through setText. showOnce instead makes a
 * throwaway bubble that deletes itself after twice that time.
 */
#include "shell/MessageBubble.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

MessageBubble::MessageBubble(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setStyleSheet("background-color: rgba(0,0,0,0.6); border-radius: 18px;");
    m_label = new QLabel(text, this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet("background-color: transparent; font-size: 14px;color:#FFFFFF;");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    adjustSize();
    hide();
}

void MessageBubble::setText(const QString& text)
{
    m_label->setText(text);
}

void MessageBubble::setSize(int width)
{
    // Sets only a minimum, so longer text can still widen the bubble.
    setMinimumWidth(width);
}

void MessageBubble::showMessageAtCenter()
{
    if (QWidget* owner = parentWidget()) {
        // Coordinates are in the parent's space. For example, a parent of 800x600 has centre
        // (399,299) and a 260x36 bubble has centre (129,17), so the bubble goes to (270,282).
        move(owner->rect().center() - rect().center());
    }
    show();
    raise();
    // A bubble destroyed with its window before the timer fires is simply not hidden.
    QTimer::singleShot(kShowMs, this, [this] { hide(); });
}

void MessageBubble::showOnce(const QString& text, QWidget* parent, int width)
{
    auto* bubble = new MessageBubble(text, parent);
    if (width > 0) {
        bubble->setSize(width);
    }
    bubble->showMessageAtCenter();
    // The bubble is hidden after kShowMs and deleted after twice that.
    QTimer::singleShot(kShowMs * 2, bubble, &QObject::deleteLater);
}
