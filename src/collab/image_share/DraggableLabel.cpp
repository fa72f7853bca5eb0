#include "collab/image_share/DraggableLabel.h"

#include <QPainter>

DraggableLabel::DraggableLabel(QWidget* parent)
    : QLabel(parent)
{
    setMouseTracking(true);
}

void DraggableLabel::setImage(const QPixmap& pixmap)
{
    overlay_ = pixmap;
    update();
}

void DraggableLabel::resetOffset(int x, int y)
{
    base_ = QPoint(x, y);
    append_ = QPoint(0, 0);
}

void DraggableLabel::setAppendOffSet(int x, int y)
{
    append_ = QPoint(x, y);
}

void DraggableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (overlay_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(overlayPosition(), overlay_);
}
