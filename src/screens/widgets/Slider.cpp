/*
 * Paints the knob as a filled rounded rectangle with radii of half its width and height, a circle
 * when square; SetSliderColor stores the colour and schedules a repaint.
 */
#include "screens/widgets/Slider.h"

#include <QPainter>

Slider::Slider(QWidget* parent)
    : QWidget(parent)
{
    // The switch sizes its knob at once.
    resize(60, 60);
}

void Slider::SetSliderColor(const QColor& color)
{
    m_color = color;
    update();
}

void Slider::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(rect(), width() / 2, height() / 2);
    }
    QWidget::paintEvent(event);
}
