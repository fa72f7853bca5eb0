/*
 * Paints a white rounded rectangle with a faint black outline, inset one pixel so the antialiased
 * pen stays inside the widget.
 */
#include "screens/widgets/RoundedPanel.h"

#include <QPainter>
#include <QWidget>

void RoundedPanel::paint(QWidget* widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, kOutlineAlpha), 1));
    painter.setBrush(QColor(Qt::white));
    painter.drawRoundedRect(widget->rect().adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
}
