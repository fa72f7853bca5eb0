#include "collab/image_share/DraggableLabel.h"

#include <QPainter>
#include <QStyle>

DraggableLabel::DraggableLabel(QWidget* parent)
    : QLabel(parent)
{
    setMouseTracking(true);
}

void DraggableLabel::setPicture(const QPixmap& picture)
{
    const QRect before = pictureRect();
    picture_ = picture;
    update(before.united(pictureRect()));
}

void DraggableLabel::setImage(const QPixmap& pixmap)
{
    const QRect before = overlayRect();
    overlay_ = pixmap;
    updateOverlay(before);
}

void DraggableLabel::resetOffset(int x, int y)
{
    const QRect before = overlayRect();
    base_ = QPoint(x, y);
    append_ = QPoint(0, 0);
    updateOverlay(before);
}

void DraggableLabel::setAppendOffSet(int x, int y)
{
    const QRect before = overlayRect();
    append_ = QPoint(x, y);
    updateOverlay(before);
}

QRect DraggableLabel::pictureRect() const
{
    if (picture_.isNull()) {
        return {};
    }
    // Where QLabel itself would centre a pixmap.
    return QStyle::alignedRect(
        layoutDirection(), Qt::AlignCenter, picture_.size() / picture_.devicePixelRatio(), contentsRect());
}

QRect DraggableLabel::overlayRect() const
{
    return overlay_.isNull() ? QRect() : QRect(overlayPosition(), overlay_.size() / overlay_.devicePixelRatio());
}

void DraggableLabel::updateOverlay(const QRect& before)
{
    const QRect changed = before.united(overlayRect());
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void DraggableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (picture_.isNull() && overlay_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawPixmap(pictureRect(), picture_);
    }
    if (!overlay_.isNull()) {
        painter.drawPixmap(overlayPosition(), overlay_);
    }
}
