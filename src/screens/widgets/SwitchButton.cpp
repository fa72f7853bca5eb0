/*
 * Draws a pill-shaped track and slides a Slider child between its left and right ends. SetStatus,
 * also reached by a click, flips the status, starts a geometry animation of the knob and emits
 * Clicked. m_ready stays false until that animation finishes, and requests made until then are
 * dropped. The track's colour follows m_status at once, while the knob catches up over
 * m_durationMs.
 */
#include "screens/widgets/SwitchButton.h"

#include "screens/widgets/Slider.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <algorithm>

SwitchButton::SwitchButton(QWidget* parent)
    : QWidget(parent)
    , m_knob(new Slider(this))
{
    resize(60, 30);
    // Knob side is the height minus both margins: at 60 by 30 with margin 2, a 26 by 26 knob at
    // (2, 2).
    const int knobSide = height() - 2 * m_margin;
    m_knob->resize(knobSide, knobSide);
    m_knob->move(m_margin, m_margin);
    // At 60 by 30, diameter 30 and travel 30: the track is circles at x 0 and x 30 joined by a
    // rectangle.
    m_diameter = std::min(width(), height());
    m_travel = width() - m_diameter;
    setCursor(Qt::PointingHandCursor);
}

void SwitchButton::SetSize(int width, int height)
{
    resize(width, height);
    // The knob goes to the off place whatever the status.
    const int knobSide = height - 2 * m_margin;
    m_knob->resize(knobSide, knobSide);
    m_knob->move(m_margin, m_margin);
    m_diameter = std::min(width, height);
    m_travel = width - m_diameter;
}

void SwitchButton::SetActiveColor(const QColor& color)
{
    m_onColor = color;
}

void SwitchButton::SetInactiveColor(const QColor& color)
{
    m_offColor = color;
}

void SwitchButton::SetSliderColor(const QColor& color)
{
    m_knob->SetSliderColor(color);
}

void SwitchButton::SetStatus(bool status)
{
    // An unchanged status or a request during a slide is dropped without a signal.
    if (status == m_status || !m_ready) {
        return;
    }
    m_ready = false;
    m_status = status;
    if (m_status) {
        ToActive();
    } else {
        ToInactive();
    }
    emit Clicked(m_status);
}

bool SwitchButton::GetStatus() const
{
    return m_status;
}

void SwitchButton::ToActive()
{
    const QSize knob = m_knob->size();
    // Ends at x = width - knob - margin: 60 - 26 - 2 = 32, keeping the same margin on the right as
    // on the left.
    slideKnob(QRect(QPoint(0, 0), knob), QRect(QPoint(width() - knob.width() - m_margin, m_margin), knob));
}

void SwitchButton::ToInactive()
{
    // Starts from wherever the knob is now.
    slideKnob(m_knob->geometry(), QRect(QPoint(m_margin, m_margin), m_knob->size()));
}

void SwitchButton::slideKnob(const QRect& from, const QRect& to)
{
    // Owned by the switch, so a switch destroyed mid-slide takes its animation along.
    auto* animation = new QPropertyAnimation(m_knob, "geometry", this);
    animation->setDuration(m_durationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // Finishing the slide lets SetStatus accept changes again.
    connect(animation, &QPropertyAnimation::finished, this, [this] { m_ready = true; });
    // Repaints the track on every animation step.
    connect(animation, &QPropertyAnimation::valueChanged, this, [this] { update(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SwitchButton::mousePressEvent(QMouseEvent* event)
{
    SetStatus(!m_status);
    QWidget::mousePressEvent(event);
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    const int d = m_diameter;
    QPainterPath track;
    track.setFillRule(Qt::WindingFill);
    track.addEllipse(0, 0, d, d);
    // The rectangle runs from the centre of the left circle to the centre of the right one;
    // winding fill and simplified merge the three into one outline.
    track.addRect(d / 2, 0, m_travel, d);
    track.addEllipse(m_travel, 0, d, d);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_status ? m_onColor : m_offColor);
    painter.drawPath(track.simplified());
}
