#include "collab/image_share/DraggableLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

namespace {
// The browser's background; this view paints it itself, so neither Qt nor the window beneath fill it first.
const QColor kBackground(Qt::black);
} // namespace

DraggableLabel::DraggableLabel(QWidget* parent)
    : QLabel(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    {
        // Each pixel once: the background only where the still picture does not cover it.
        QPainter background(this);
        QRegion bare = event->region();
        if (!picture_.isNull()) {
            bare -= pictureRect();
        }
        for (const QRect& rect : bare) {
            background.fillRect(rect, kBackground);
        }
    }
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
